#!/usr/bin/env bash
# The real program under Xvfb, with its data folder on a file system that stops answering
# while it runs (a network share gone away) and then comes back: Save, a type switch, Load
# and Del each leave the window answering; a refused request and the overdue Save each
# tell the user; once the file system is back the play-list is whole (the old one: the
# user was told it was not saved), no temporary file is left, and the switch is written.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/fuse.sh"

needs_fuse pass_fs
probe="$PLAYER_BINARY_DIR/answer_probe"
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
fuse_cleanup_at_exit
mkdir store
cp "$PLAYER_TEST_DATA/tone.mp3" a.mp3
mount_fuse pass_fs "$work/mpdata" "$work/store"
fs_pid=$fuse_pid

open_program
wait_for 5 test -f store/check8.set || fail "start-up made no switch files"

answers() {  # the window answers every probe within 50 ms for a second
  "$probe" 1 50 "$(sx 808)" "$(sy 208)" 136 17 || fail "the window did not answer within 50 ms $1"
}
box_shown() { wait_window '^Play list$' "$1" >/dev/null; }
close_box() {
  xdotool key Return  # the box has the focus
  wait_for 3 bash -c '! xdotool search --onlyvisible --name "^Play list$" >/dev/null' ||
    fail "the message box did not close"
}
save_as() {
  click 860 655
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  click 965 656
}

# A play-list saved while the file system answers, selected in the list.
click 40 358        # a.mp3
at 60 40            # channel 1
xdotool click --repeat 2 --delay 60 1
save_as first
wait_for 5 test -f store/first.mlt || fail "first.mlt was not saved"
old=$(cat -A store/first.mlt)
grep -q "a.mp3" <<<"$old" || fail "channel 1 was not saved: $old"
click 830 678       # first.mlt in the list (loads it)
at 830 472          # Reset: the channels now differ from the file
xdotool click --repeat 2 --delay 60 1
sleep 0.5

kill -STOP "$fs_pid"  # the file system stops answering
saved_at=$SECONDS
save_as first
answers "after Save"
click 180 428         # the wav switch
answers "after a type switch"
# Load and Del wait behind the Save that does not return: refused at once, and told.
click 975 683
box_shown 3 || fail "a refused Load told nothing"
close_box
answers "after Load"
click 972 739
box_shown 3 || fail "a refused Del told nothing"
close_box
answers "after Del"
# The Save is given up at its bound, and the user is told.
box_shown $((saved_at + 10 - SECONDS)) || fail "the Save that did not return told nothing"
[ $((SECONDS - saved_at)) -ge 4 ] || fail "the Save was reported before its bound"
close_box
answers "after the Save's bound"

kill -CONT "$fs_pid"  # back again
wait_for 10 bash -c '[ "$(cat store/check4.set)" = $'"'"'on\r'"'"' ]' ||
  fail "the wav switch was not written once the folder answered: $(cat -A store/check4.set)"
[ "$(cat -A store/first.mlt)" = "$old" ] ||
  fail "the Save given up changed the play-list: $(cat -A store/first.mlt)"
leftover=$(ls store | grep -v -e '\.set$' -e '^first\.mlt$' || true)
[ -z "$leftover" ] || fail "files left behind: $leftover"
kill -0 "$pid" || fail "the program ended"

# Everything works again: a Save now goes through.
save_as after
wait_for 5 test -f store/after.mlt || fail "a Save after the folder came back did not save"
[ "$(grep -c $'\r$' store/after.mlt)" -eq 20 ] || fail "after.mlt is not whole"

xdotool mousemove "$(sx 818)" "$(sy 528)" click 1  # "End"
wait_exit "$pid" 10 || fail "End did not end the program"
echo "stuck data folder test passed"
