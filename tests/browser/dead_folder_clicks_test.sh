#!/usr/bin/env bash
# The real program under Xvfb, with a folder on a file system whose server stopped
# answering (a network share gone away): 200 attempts to open it leave the program with a
# bounded number of threads, and the window answers every probe within 50 ms meanwhile.
# Once the file system answers again, another folder opens as before.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/fuse.sh"

needs_fuse stuck_fs
probe="$PLAYER_BINARY_DIR/answer_probe"
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

# The blocking pool's threads: a few workers and at most eight left stuck.
pool_threads=11

enter_work
fuse_cleanup_at_exit
mkdir other
touch w.mp3 other/o.mp3
mount_fuse stuck_fs "$work/dead"
fs_pid=$fuse_pid

open_program
depth=$(tr -cd / <<<"$work" | wc -c)
[ "$depth" -le 3 ] || fail "the working folder $work lies too deep for the folder list's rows"
row() { echo $((264 + 13 * (depth + $1))); }  # subfolder N of the working folder (from 1)
threads() { awk '/^Threads:/ { print $2 }' "/proc/$pid/status"; }
sleep 1
base=$(threads)
cap=$((base + pool_threads))
echo "threads at start: $base; cap: $cap"

kill -STOP "$fs_pid"  # its server stops answering
most=0
for round in $(seq 20); do
  at 60 "$(row 1)"  # "dead"
  for _ in $(seq 10); do xdotool click --repeat 2 --delay 30 1; done
  now=$(threads)
  [ "$now" -gt "$most" ] && most=$now
  [ "$now" -le "$cap" ] || fail "$now threads after $((round * 10)) attempts (cap $cap)"
  "$probe" 1 50 "$(sx 808)" "$(sy 208)" 136 17 ||
    fail "the window did not answer within 50 ms after $((round * 10)) attempts"
done
echo "threads after 200 attempts: $(threads), at most $most (cap $cap)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

# The file system answers again: the stuck reads end, and another folder opens.
kill -CONT "$fs_pid"
xdotool mousemove 500 700
sleep 0.3
import -window root "$work/before.png"
lists=($(sx 24) $(sy 257) 137 281)  # the folder list and the media file list
moved() {
  at 60 "$(row 3)"  # "other"
  xdotool click --repeat 2 --delay 60 1
  xdotool mousemove 500 700
  sleep 0.3
  import -window root "$work/moved.png" &&
    regions_differ "$work/before.png" "$work/moved.png" "${lists[@]}"
}
wait_for 15 moved || fail "another folder did not open once the file system answered"
wait_for 10 test "$(threads)" -le "$((base + 3))" ||
  fail "$(threads) threads remain once the file system answered (at start $base)"
echo "dead folder clicks test passed"
