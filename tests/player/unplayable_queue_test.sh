#!/usr/bin/env bash
# The real program and engine: "Play All Folder" over a folder of 2,000 empty .mp3 files
# steps through them all (the player area names each failure, the queue goes on) for
# little work: each file is refused before the engine is touched.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
files=2000
empty_mp3s "$files"

hz=$(getconf CLK_TCK)
open_program

indicator_shown() {
  import -window root "$work/indicator.png" &&
    region_lit "$work/indicator.png" "$(sx 24)" "$(sy 16)" 94 16
}

before=$(cpu_ticks)
click 76 552  # Play All Folder
# Off the window afterwards: what is measured is the queue, not the hover of the button
# under a resting pointer.
xdotool mousemove 1000 10
wait_for 5 indicator_shown || fail "\"Now Playing...\" did not show"
# The queue has run out once the indicator is hidden again and the program rests.
last=$(cpu_ticks)
for _ in $(seq 120); do
  sleep 1
  now=$(cpu_ticks)
  [ "$now" -le $((last + 1)) ] && ! indicator_shown && break
  last=$now
done
indicator_shown && fail "the queue did not run out within two minutes"
spent=$((last - before))
echo "$files empty files in a folder queue: $(awk -v t="$spent" -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }') s of CPU"
[ "$spent" -lt $((2 * hz)) ] || fail "the queue of empty files cost ${spent} ticks of CPU"
# The player's area names the last failure.
import -window root "$work/end.png"
region_lit "$work/end.png" "$(sx 256)" "$(sy 192)" 513 395 ||
  fail "the player's area shows no message for the last file"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "unplayable queue test passed"
