#!/usr/bin/env bash
# The real program under Xvfb with the pointer moved as a user moves it, one move at a
# time as the X server reports them: the label under it lights and goes out behind it, a
# label's tip shows and goes when the pointer moves on, the drive list's popup takes the
# pointer and the window has it back after, and a click at the end of a walk lands where
# it points.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
shot=$work/shot.png

# walk X0 Y0 X1 Y1: twenty moves over Form1 from one point to the other, 10 ms apart.
walk() {
  local args=() i
  for i in $(seq 20); do
    args+=(mousemove "$(sx $(($1 + ($3 - $1) * i / 20)))" "$(sy $(($2 + ($4 - $2) * i / 20)))"
      sleep 0.01)
  done
  xdotool "${args[@]}"
}
# lit X Y W H: the label at that rectangle of Form1 is lit on the screen.
lit() {
  import -window root "$shot" && region_yellow "$shot" "$(sx "$1")" "$(sy "$2")" "$3" "$4"
}
unlit() { ! lit "$@"; }
# windows_over N: more than N windows of the program are on the screen (a tip, a popup).
windows_over() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt "$1" ]; }
windows_at_most() { ! windows_over "$1"; }

walk_the_window() {
  open_program
  # Tips show only on the active window; with no window manager the focus makes it so.
  xdotool windowfocus --sync "$(wait_window '^Form1$')"
  local half=(808 208 136 17)  # "Half Size Display"
  local double=(808 240 136 17)  # "Double Size Display"
  walk 400 400 870 215
  wait_for 2 lit "${half[@]}" || fail "Half Size Display did not light at the end of a walk"
  walk 870 215 870 247
  wait_for 2 lit "${double[@]}" || fail "Double Size Display did not light"
  wait_for 2 unlit "${half[@]}" || fail "Half Size Display stayed lit behind the pointer"
  walk 870 247 400 450
  wait_for 2 unlit "${double[@]}" || fail "Double Size Display stayed lit over the player area"

  # Ch.1's label has a tip: it shows under a pointer come over plain ground, and goes when
  # the pointer moves on to a label without one.
  local shown
  shown=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
  walk 400 450 300 40
  wait_for 3 windows_over "$shown" || fail "Ch.1's tip did not show"
  walk 300 40 870 215
  wait_for 2 windows_at_most "$shown" || fail "Ch.1's tip stayed after the pointer left"
  wait_for 2 lit "${half[@]}" || fail "Half Size Display did not light after the tip"

  # The drive list's popup takes the pointer while it is open; after it closes the labels
  # light under the pointer again.
  walk 870 215 59 242
  xdotool click 1
  wait_for 3 windows_over "$shown" || fail "the drive list's popup did not open"
  walk 59 242 59 262
  walk 59 262 59 250
  xdotool key Escape
  wait_for 2 windows_at_most "$shown" || fail "the drive list's popup did not close"
  walk 59 250 870 247
  wait_for 2 lit "${double[@]}" || fail "no label lit after the popup closed"

  # A click at the end of a walk over plain ground lands on the label under the pointer.
  walk 870 247 836 528
  xdotool click 1
  wait_exit "$pid" 10 || fail "a click on End after a walk did not close the program"
}

walk_the_window
# The same with the core protocol's motion, as Qt takes it where XInput 2 is off.
QT_XCB_NO_XI2=1 walk_the_window
echo "pointer motion test passed"
