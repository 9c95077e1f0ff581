#!/usr/bin/env bash
# The real program under Xvfb: 200 clicks on files that never answer, half on a file
# system that stopped answering (even the look-up waits) and half on one whose look-up
# answers and whose reads never do. Each leaves what it holds stuck in the kernel, so the
# program's threads are capped: the window answers throughout, and afterwards the program
# has no more threads than its cap.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/player-fuse.sh"

needs_fuse hung_file_fs answer_probe
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

# Over the resting program's: the blocking pool (3 workers and 8 stuck: 11), and up to 8
# pipelines given up while stuck plus the one in use, each with its worker and at most
# three engine threads (the source's, a queue's, the sound output's): 36.
cap_over_rest=47

enter_work
fuse_cleanup_at_exit
probe="$PLAYER_BINARY_DIR/answer_probe"
mount_fuse hung_file_fs "$work/gone"
gone_pid=$fuse_pid
mount_fuse hung_file_fs "$work/hung"
ln -s gone/hang.mpg a-gone.mpg
ln -s hung/hang.mpg b-hung.mpg

open_program
sleep 1
rest=$(threads)
kill -STOP "$gone_pid"
blocks gone/hang.mpg || fail "a look-up on the stopped file system does not block"

most=0
for i in $(seq 100); do
  file_row 1
  sleep 0.05
  file_row 2
  sleep 0.05
  if [ $((i % 10)) -eq 0 ]; then
    now=$(threads)
    [ "$now" -gt "$most" ] && most=$now
    # The probe moves the pointer: between the clicks, never beside them.
    "$probe" 1 200 "$(sx 808)" "$(sy 208)" 136 17 >"$work/probe.log" ||
      fail "the window did not answer within 200 ms after $((2 * i)) clicks: $(cat "$work/probe.log")"
  fi
done
sleep 3
now=$(threads)
[ "$now" -gt "$most" ] && most=$now
echo "threads: $rest at rest, at most $most during and after 200 clicks, $now at the end"
[ "$most" -le $((rest + cap_over_rest)) ] ||
  fail "$most threads after 200 clicks on dead files, over the cap of $((rest + cap_over_rest))"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "dead clicks test passed"
