#!/usr/bin/env bash
# The real program under Xvfb: a pointer resting over the window costs nothing, also after
# the window lost the focus and took it back (as a click on it or a window manager gives
# it), and a queue of 2,000 unplayable files run with the pointer left on "Play All
# Folder" costs no more than with the pointer elsewhere.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/empty-queue.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
files=2000
empty_mp3s "$files"

hz=$(getconf CLK_TCK)
open_program
wid=$(wait_window '^Form1$')
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')

# ticks_in SECONDS: the program's CPU ticks over that time.
ticks_in() {
  local before
  before=$(cpu_ticks)
  sleep "$1"
  echo $(($(cpu_ticks) - before))
}

at 76 552  # onto "Play All Folder"
sleep 0.5
spent=$(ticks_in 4)
echo "pointer resting: $spent ticks in 4 s"
[ "$spent" -le 3 ] || fail "a resting pointer cost $spent ticks in 4 s"

# The focus goes to the screen's root and comes back; the pointer stays where it is.
xdotool windowfocus --sync "$root"
sleep 0.3
xdotool windowfocus --sync "$wid"
sleep 0.5
spent=$(ticks_in 4)
echo "pointer resting after the focus came back: $spent ticks in 4 s"
[ "$spent" -le 3 ] || fail "after the focus came back a resting pointer cost $spent ticks in 4 s"

before=$(cpu_ticks)
at 76 552
xdotool click 1  # Play All Folder; the pointer stays on it
spent=$(queue_cost_ticks "$before")
echo "$files empty files, pointer on the button: $(seconds_of "$spent") s of CPU"
[ "$spent" -lt $((2 * hz)) ] || fail "the queue of empty files cost ${spent} ticks of CPU"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "resting pointer test passed"
