#!/usr/bin/env bash
# The real program under Xvfb, with a file on a file system that stops answering (its
# server stopped, as a network share gone away) after the folder was read: a click on it
# names it in the player's area at the opening bound (20 s), a queue through it moves on
# to the local file after it, and the window answers throughout.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/player-fuse.sh"

needs_fuse hung_file_fs answer_probe
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
fuse_cleanup_at_exit
probe="$PLAYER_BINARY_DIR/answer_probe"
mount_fuse hung_file_fs "$work/gone"
ln -s gone/hang.mpg a-gone.mpg
moving_clip b-local.mpg

open_program
kill -STOP "$fuse_pid" # its server stops answering, after the file list was read
blocks gone/hang.mpg || fail "a look-up on the stopped file system does not block"

# One file: nothing until the bound, then its name and why, where its picture would be.
xdotool mousemove 500 700
import -window root "$work/before.png"
region_lit "$work/before.png" "${area[@]}" && fail "the player's area is not black at the start"
file_row 1
start=$SECONDS
"$probe" 12 100 "$(sx 808)" "$(sy 208)" 136 17 ||
  fail "the window did not answer within 100 ms while the file did not answer"
xdotool mousemove 500 700
import -window root "$work/early.png"
region_lit "$work/early.png" "${area[@]}" && fail "something was shown before the opening bound"
told() { import -window root "$work/told.png" && region_lit "$work/told.png" "${area[@]}"; }
wait_for 20 told || fail "the file that does not answer was never reported"
echo "reported after $((SECONDS - start)) s"

# A queue through it: "Play All Folder" goes on to the local file once the first is told.
click 76 552
start=$SECONDS
"$probe" 12 100 "$(sx 808)" "$(sy 208)" 136 17 ||
  fail "the window did not answer within 100 ms while the queue waited"
xdotool mousemove 500 700
wait_moving "$work/queue" "${area[@]}" 25 || fail "the queue did not move on to the local file"
took=$((SECONDS - start))
echo "the local file played after $took s"
[ "$took" -ge 15 ] || fail "the queue moved on after $took s, before the opening bound"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "dead file test passed"
