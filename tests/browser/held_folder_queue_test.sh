#!/usr/bin/env bash
# The real program under Xvfb, on a private session bus: "Play All Folder" clicked while
# the folder just opened is still being read (its file system stopped answering), then
# another folder opened before that listing came: once the file system is back, the queue
# plays the folder that was open at the click, not the one opened after it.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/fuse.sh"
source "$PLAYER_SOURCE_DIR/scripts/bus-helpers.sh"

needs_fuse pass_fs
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
start_bus
fuse_cleanup_at_exit leave_bus
mkdir store other
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=30" store/b.mp3
cp store/b.mp3 other/o.mp3
mount_fuse pass_fs "$work/slow" "$work/store"
fs_pid=$fuse_pid

open_program
wait_for 10 mpris_get PlaybackStatus >/dev/null || fail "no $mpris_name on the bus"
depth=$(tr -cd / <<<"$work" | wc -c)
[ "$depth" -le 3 ] || fail "the working folder $work lies too deep for the folder list's rows"
row() { echo $((264 + 13 * (depth + $1))); }  # subfolder N of the working folder (from 1)
open_row() { at 60 "$(row "$1")"; xdotool click 1; xdotool click --repeat 2 --delay 60 1; }

kill -STOP "$fs_pid"
ls slow >/dev/null 2>&1 &
ls_pid=$!
disown "$ls_pid"
sleep 0.5
kill -0 "$ls_pid" 2>/dev/null || fail "reading the stopped file system does not block"
kill -9 "$ls_pid"
open_row 3       # "slow" (after mpdata and other): its listing does not come
sleep 0.3
click 60 552     # "Play All Folder", held for that listing
sleep 0.3
open_row 2       # "other", opened before it came
sleep 1
status_is Playing && fail "the queue started before its folder's listing came: $(mpris_get Metadata)"
kill -CONT "$fs_pid"
wait_status Playing "once the folder answered"
mpris_get Metadata | grep -qF "'xesam:url': <'file://$work/slow/b.mp3'>" ||
  fail "the queue did not play the folder open at the click: $(mpris_get Metadata)"

xdotool mousemove "$(sx 818)" "$(sy 528)" click 1  # "End"
wait_exit "$pid" 10 || fail "End did not end the program"
echo "held folder queue test passed"
