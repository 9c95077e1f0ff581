#!/usr/bin/env bash
# stuck.sh TMP: the window thread over a run of actions on a file system that stopped
# answering (a FUSE file system whose server is stopped, as a network share gone away):
# its longest blocking system call, traced on that thread alone (the event loop's own
# wait for events, a poll of several descriptors, is not one; strace itself adds some
# tenths of a millisecond to a call), and the window's slowest
# answer to a probe between the actions. A video plays throughout, with the screensaver
# held off by a stand-in service on a private bus; then "End", with the file system and
# the screensaver service both stopped: how long until the program is gone. Needs root (a mount namespace of its own), /dev/fuse
# and the stuck_fs helper; says so and measures nothing otherwise.
set -euo pipefail
tmp=$1
if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ] || ! command -v strace >/dev/null; then
  echo "-- stuck file system: needs root, /dev/fuse and strace: not measured" >&2
  exit 0
fi
[ "${2:-}" = inside ] || exec unshare -m --propagation private bash "$0" "$tmp" inside
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
stuck_fs=$build/stuck_fs probe=$build/answer_probe saver=$build/fake_screensaver
[ -x "$stuck_fs" ] && [ -x "$probe" ] && [ -x "$saver" ] || {
  echo "-- stuck file system: no stuck_fs, answer_probe or fake_screensaver in $build: not measured" >&2
  exit 0
}

# The window's layout coordinates on the screen (the window is centred on 1024x768).
at() { xdotool mousemove $(($1 - 24)) $(($2 - 26)); }
trace=$tmp/stuck.strace
fs_pid="" bus_pid="" saver_pid=""
end_stuck() {
  [ -z "$fs_pid" ] || kill -9 "$fs_pid" 2>/dev/null || true
  [ -z "$saver_pid" ] || kill -9 "$saver_pid" 2>/dev/null || true
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  umount -l "$work/dead" 2>/dev/null || true
  umount -l /mnt 2>/dev/null || true
  end_started
}
trap end_stuck EXIT

# Each action runs with the file system stopped; others join the list as they come.
dead_row() { echo $((264 + 13 * ($(tr -cd / <<<"$work" | wc -c) + 1))); }
act_open_dead_folder() {  # 30 attempts to open the dead folder
  at 60 "$(dead_row)"
  for _ in $(seq 30); do xdotool click --repeat 2 --delay 30 1; done
}
act_volume_comes_and_goes() {  # the drive list reads the drives again, twice
  mount -t tmpfs bench /mnt && sleep 0.3 && umount /mnt
}
actions=(act_open_dead_folder act_volume_comes_and_goes act_open_dead_folder)

bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
bus_pid=${bus##*$'\n'}
"$saver" >"$tmp/stuck_saver.log" 2>&1 &
saver_pid=$!
holds() { echo $(($(grep -c '^Inhibit ' "$tmp/stuck_saver.log") - $(grep -c '^UnInhibit ' "$tmp/stuck_saver.log"))); }

echo "-- the window thread on a stuck file system ($runs runs)" >&2
for run in $(seq "$runs"); do
  work=$(mktemp -d "$tmp/stuck.XXXXXX")
  mkdir "$work/dead"
  ff -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=60" \
    -f lavfi -i "testsrc=size=64x48:rate=25:duration=60" -c:v mpeg1video -b:v 200k \
    -c:a mp2 -b:a 64k -ac 1 -f mpeg "$work/clip.mpg"
  "$stuck_fs" -f "$work/dead" &
  fs_pid=$!
  for _ in $(seq 50); do mountpoint -q "$work/dead" && break; sleep 0.1; done
  start_program "$work"
  wait_mapped 20 || { echo "the program did not map its window" >&2; break; }
  sleep 1
  xdotool mousemove 20 526 click 1  # "Play All Folder": the clip
  for _ in $(seq 100); do [ "$(holds)" = 1 ] && break; sleep 0.1; done
  [ "$(holds)" = 1 ] || echo "-- the screensaver was not held off (run $run)" >&2
  kill -STOP "$fs_pid"
  strace -T -qq -p "$prog_pid" -o "$trace" &
  strace_pid=$!
  sleep 0.5
  slowest=0
  for act in "${actions[@]}"; do
    "$act"
    answer=$("$probe" 1 50 $((808 - 24)) $((208 - 26)) 136 17 | awk '/slowest/ { v = $(NF - 1) } END { print v + 0 }')
    [ "$answer" -gt "$slowest" ] && slowest=$answer
  done
  kill -STOP "$saver_pid"
  t0=$(now_ms)
  at 818 528  # "End"
  xdotool click 1
  for _ in $(seq 1000); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.005; done
  rec "stuck_end_ms_$run" $(($(now_ms) - t0))
  kill -CONT "$saver_pid"
  wait "$strace_pid" 2>/dev/null || true
  wait "$prog_pid" 2>/dev/null || true
  prog_pid=""
  # Every call that may wait, but the event loop's wait for events (the kernel's work on
  # the process's own memory and threads waits for nothing outside); in ms, longest first.
  awk '
    / <[0-9.]+>$/ {
      name = $1; sub(/\(.*/, "", name)
      if (name ~ /^(restart_syscall|mmap|munmap|mremap|mprotect|madvise|brk|clone3?)$/) next
      if (name == "poll" || name == "ppoll") { n = gsub(/\{fd=/, "&"); if (n > 1) next }
      d = $NF; gsub(/[<>]/, "", d)
      printf "%.3f %s\n", d * 1000, $0
    }' "$trace" | sort -rn >"$tmp/stuck_calls_$run"
  rec "stuck_block_ms_$run" "$(awk 'NR == 1 { print $1 } END { if (NR == 0) print 0 }' "$tmp/stuck_calls_$run")"
  rec "stuck_answer_ms_$run" "$slowest"
  kill -9 "$fs_pid" 2>/dev/null || true
  umount -l "$work/dead" 2>/dev/null || true
  fs_pid=""
done
