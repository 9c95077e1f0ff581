#!/usr/bin/env bash
# The real program and engine: "Play All Folder" over a folder of 2,000 empty .mp3 files
# steps through them all (the player area names each failure, the queue goes on) for
# little work: each file is refused before the engine is touched.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/empty-queue.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
files=2000
empty_mp3s "$files"

hz=$(getconf CLK_TCK)
open_program

before=$(cpu_ticks)
click 76 552  # Play All Folder
# Off the window afterwards: what is measured is the queue, not the hover of the button
# under a resting pointer.
xdotool mousemove 1000 10
spent=$(queue_cost_ticks "$before")
echo "$files empty files in a folder queue: $(seconds_of "$spent") s of CPU"
[ "$spent" -lt $((2 * hz)) ] || fail "the queue of empty files cost ${spent} ticks of CPU"
# The player's area names the last failure.
import -window root "$work/end.png"
region_lit "$work/end.png" "$(sx 256)" "$(sy 192)" 513 395 ||
  fail "the player's area shows no message for the last file"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "unplayable queue test passed"
