#!/usr/bin/env bash
# inner.sh TMP: the groups of rows that run the real program and the reference players,
# under the private sound server and the private screen (scripts/bench.sh starts both).
# A group that fails says so and the others still run.
set -euo pipefail
tmp=$1
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
want() { [ -z "${BENCH_ONLY:-}" ] || [[ " $BENCH_ONLY " == *" $1 "* ]]; }

bash "$bench_dir/vlc_setup.sh" "$tmp" || echo "-- VLC could not be set up: not measured" >&2
[ -f "$tmp/vlc.cmd" ] && echo "-- VLC as: $(head -n 3 "$tmp/vlc.cmd" | tr '\n' ' ')" >&2
for group in launch idle play tones seams video first-sound memory stuck; do
  want "$group" || continue
  status=0
  bash "$bench_dir/$group.sh" "$tmp" || status=$?
  [ "$status" = 0 ] || echo "-- $group stopped early (status $status)" >&2
done
