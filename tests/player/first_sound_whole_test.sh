#!/usr/bin/env bash
# The first sound after a fresh start is heard from its first sample: a short pluck at
# full scale from sample 0, clicked in the media list right after each start, recorded
# from the sink's monitor at a low latency. One sound server is kept across the starts:
# on a server in use, a fresh stream that starts before its first data is in loses the
# attack (its peak) in most starts. FIRST_SOUND_STARTS sets how many starts (8).
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/first-sound-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"
[ "${2:-}" = server ] || exec "$PLAYER_SOURCE_DIR/scripts/with-pulse.sh" bash "$0" inside server

enter_work
make_pluck pluck.wav
mkdir -p mpdata
for n in 1 2 3 5 6 7 8; do printf 'off\r\n' >"mpdata/check$n.set"; done
printf 'on\r\n' >mpdata/check4.set
file_peak=$(peak_of pluck.wav)

cut=()
for i in $(seq "${FIRST_SOUND_STARTS:-8}"); do
  pactl set-sink-volume a 65536
  start_program
  wait_window '^Form1$' 20 >/dev/null || fail "start $i: the window did not open"
  ratio=$(first_click_peak "$work/heard$i.raw" "$file_peak")
  kill "$pid" && wait_exit "$pid" 10 || fail "start $i: the program did not end"
  pid=""
  echo "start $i: first click's peak $ratio of the file's"
  awk -v r="$ratio" 'BEGIN { exit !(r >= 0.9) }' || cut+=("$i:$ratio")
done
[ ${#cut[@]} -eq 0 ] || fail "the first sound lost its start (start:peak) ${cut[*]}"
echo "first sound whole test passed"
