#!/usr/bin/env bash
# launch.sh TMP: start to the window mapped, this program (in an empty folder and in one
# of 30,000 files) and mpv.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "-- launch to the window mapped ($runs x 10 starts)" >&2
work=$tmp/work
mkdir -p "$work"
start_program "$work"  # the first start creates the data folder and is not timed
wait_mapped 20 || echo "the program did not map its window" >&2
stop_program

launch_times() {  # launch_times FOLDER KEY: the median of ten starts
  local times=() t0
  for _ in $(seq 10); do
    t0=$(now_ms)
    start_program "$1"
    if wait_mapped 10; then times+=($(($(now_ms) - t0))); fi
    stop_program
  done
  if [ ${#times[@]} -eq 10 ]; then rec "$2" "$(printf '%s\n' "${times[@]}" | median)"; fi
}
for run in $(seq "$runs"); do
  launch_times "$work" "launch_ms_$run"
  t0=$(now_ms)
  start_ref "${mpv_window[@]}" --idle=yes --force-window=yes
  if wait_ref_mapped 10; then rec "mpv_launch_ms_$run" $(($(now_ms) - t0)); fi
  stop_ref
done

echo "-- launch in a folder of 30,000 files, all eight switches on" >&2
big=$tmp/big
mkdir -p "$big/mpdata"
python3 "$bench_dir/make_big_folder.py" "$big" 30000
for n in $(seq 8); do printf 'on\r\n' >"$big/mpdata/check$n.set"; done
for run in $(seq "$runs"); do launch_times "$big" "launch_big_ms_$run"; done
