#!/usr/bin/env bash
# The real program under Xvfb: fill two channels by double-click, save them as "demo",
# Reset, then click "demo" in the play-list list: both channels are back. What the
# channels hold is read back through the program's own Save.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

copy_media() {
  cp "$PLAYER_TEST_DATA/tone.mp3" "a tone.mp3"
  cp "$PLAYER_TEST_DATA/tone.mpg" "b.mpg"
}
open_program copy_media

# The window takes its input in the order it comes, and each step below acts on the
# window alone, so no step waits for the one before; Save is waited for by its file.
dblclick() { at "$1" "$2"; xdotool click --repeat 2 --delay 60 1; }
save_as() {
  click 860 655
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  click 965 656
  wait_for 5 test -f "mpdata/$1.mlt" || fail "$1.mlt was not saved"
}

click 40 358                 # first file in the media list
dblclick 60 40               # channel 1
xdotool key Down             # next file
dblclick 60 56               # channel 2
save_as demo
grep -q "a tone.mp3" mpdata/demo.mlt || fail "channel 1 not saved: $(cat -A mpdata/demo.mlt)"
grep -q "b.mpg" mpdata/demo.mlt || fail "channel 2 not saved: $(cat -A mpdata/demo.mlt)"
[ "$(wc -l <mpdata/demo.mlt)" -eq 20 ] || fail "a play-list has twenty lines"

dblclick 830 472             # Reset >Double Click!
save_as cleared
cmp -s mpdata/demo.mlt mpdata/cleared.mlt && fail "Reset did not clear the channels"
grep -q '^ch.1' mpdata/cleared.mlt || fail "Reset did not restore the placeholders"

# The list holds cleared.mlt and demo.mlt in that order.
click 830 692
save_as again
cmp mpdata/demo.mlt mpdata/again.mlt || fail "loading demo did not bring the channels back"
echo "play-list round trip passed"
