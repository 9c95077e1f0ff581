#!/usr/bin/env bash
# The real program under Xvfb, with its data folder on a file system that answers late: a
# Save and a type switch clicked just before "End" are written before the program goes,
# and the program still ends soon after.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/fuse.sh"

needs_fuse pass_fs
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
fuse_cleanup_at_exit
mkdir store
cp "$PLAYER_TEST_DATA/tone.mp3" a.mp3
mount_fuse pass_fs "$work/mpdata" "$work/store"

open_program
wait_for 5 test -f store/check4.set || fail "start-up made no switch files"
[ "$(cat store/check4.set)" = $'off\r' ] || fail "the wav switch did not start off"

click 40 358 # a.mp3
at 60 40     # channel 1
xdotool click --repeat 2 --delay 60 1
sleep 0.3

kill -STOP "$fuse_pid" # every call to the data folder waits from here
click 860 655          # the play-list name
xdotool key ctrl+a BackSpace
xdotool type --delay 30 late
click 965 656 # Save
click 180 428 # the wav switch
xdotool mousemove "$(sx 818)" "$(sy 528)" click 1 # "End"
sleep 0.4
kill -0 "$pid" 2>/dev/null || fail "the program ended before what it was asked was written"
ended_at=$SECONDS
kill -CONT "$fuse_pid" # the folder answers again
wait_exit "$pid" 10 || fail "End did not end the program"
[ $((SECONDS - ended_at)) -le 3 ] || fail "the program took $((SECONDS - ended_at)) s to end"

[ -f store/late.mlt ] || fail "the Save clicked before End was lost: $(ls store)"
[ "$(grep -c $'\r$' store/late.mlt)" -eq 20 ] || fail "late.mlt is not whole"
grep -q "a.mp3" store/late.mlt || fail "channel 1 was not saved: $(cat -A store/late.mlt)"
[ "$(cat store/check4.set)" = $'on\r' ] ||
  fail "the switch clicked before End was lost: $(cat -A store/check4.set)"
leftover=$(ls store | grep -v -e '\.set$' -e '^late\.mlt$' || true)
[ -z "$leftover" ] || fail "files left behind: $leftover"
echo "end after save test passed"
