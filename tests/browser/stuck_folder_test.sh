#!/usr/bin/env bash
# The real program under Xvfb, with a folder whose reading never ends (a file system whose
# server stops answering, standing in for a dead network mount). Opening it leaves the window
# answering, the folder list as it was and the media file list empty of the folder left
# behind; another folder still opens; "End" still ends.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/fuse.sh"

needs_fuse stuck_fs
probe="$PLAYER_BINARY_DIR/answer_probe"
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
fuse_cleanup_at_exit
mkdir other
touch w.mp3 other/o.mp3
mount_fuse stuck_fs "$work/dead"
fs_pid=$fuse_pid
kill -STOP "$fs_pid"  # its server stops answering
ls dead >/dev/null 2>&1 &
ls_pid=$!
disown "$ls_pid"
sleep 1
kill -0 "$ls_pid" 2>/dev/null || fail "reading the stuck file system does not block"
kill -9 "$ls_pid"

open_program
depth=$(tr -cd / <<<"$work" | wc -c)
[ "$depth" -le 3 ] || fail "the working folder $work lies too deep for the folder list's rows"
row() { echo $((264 + 13 * (depth + $1))); }  # subfolder N of the working folder (from 1)
lists=($(sx 24) $(sy 257) 137 281)            # the folder list and the media file list
dir_list=($(sx 24) $(sy 257) 131 90)
file_list=($(sx 24) $(sy 352) 137 186)
at 60 "$(row 1)"  # "dead", selected first: the lists as they then are
xdotool click 1
xdotool mousemove 500 700
sleep 0.5
import -window root "$work/before.png"

at 60 "$(row 1)"
xdotool click --repeat 2 --delay 60 1
"$probe" 3 200 "$(sx 808)" "$(sy 208)" 136 17 ||
  fail "the window did not answer within 200 ms while the folder was read"
xdotool mousemove 500 700
sleep 0.3
import -window root "$work/after.png"
regions_differ "$work/before.png" "$work/after.png" "${dir_list[@]}" &&
  fail "the folder list changed while the folder could not be read"
regions_differ "$work/before.png" "$work/after.png" "${file_list[@]}" ||
  fail "the media file list still shows the folder left behind while the next is read"

# Another folder opens, though the first read is still stuck.
at 60 "$(row 3)"  # "other"
xdotool click --repeat 2 --delay 60 1
xdotool mousemove 500 700
moved() {
  import -window root "$work/moved.png" &&
    regions_differ "$work/before.png" "$work/moved.png" "${lists[@]}"
}
wait_for 10 moved || fail "another folder did not open while the first read was stuck"

xdotool mousemove "$(sx 818)" "$(sy 528)" click 1  # "End"
wait_exit "$pid" 10 || fail "End did not end the program while a read was stuck"
echo "stuck folder test passed"
