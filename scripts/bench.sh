#!/usr/bin/env bash
# bench.sh: builds the player and its benchmarks, measures every speed and memory figure
# and prints them as one table. Installs what it needs first (`scripts/install-deps.sh bench`).
#
#   scripts/bench.sh            build into ./build-bench, measure, print the table
#   BUILD_DIR=dir scripts/bench.sh
#   BENCH_RUNS=n scripts/bench.sh   runs of each row, the median shown (default 5)
#   BENCH_ONLY="video memory" scripts/bench.sh   only those groups of rows: launch, idle,
#       play, tones, seams (video clips one after the other), memory, video (HD pictures),
#       hover (hover pass and folder listing),
#       first-sound (the first sound after a fresh start), stuck (the window thread on a
#       file system that stopped answering)
#
# Each group is a script of its own in scripts/bench/ (run by inner.sh), writing KEY=VALUE
# lines that scripts/bench/report.sh turns into the table. The window figures run the
# real program, and mpv and VLC beside it, under a private Xvfb 1024x768 screen; the
# sound figures play into a private PulseAudio null sink (scripts/with-pulse.sh) and are
# recorded from its monitor.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$repo/build-bench}
export BENCH_RUNS=${BENCH_RUNS:-5}
export BENCH_ONLY=${BENCH_ONLY:-}
want() { [ -z "$BENCH_ONLY" ] || [[ " $BENCH_ONLY " == *" $1 "* ]]; }

"$repo/scripts/install-deps.sh" bench || {
  echo "bench.sh: could not install what it needs (scripts/install-deps.sh bench)" >&2
  exit 1
}

echo "-- build ($BUILD_DIR)" >&2
cmake -S "$repo" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYER_TESTS=ON >/dev/null
targets=(channel-player hover_bench browser_bench folder_bench memory_bench heard_analyse
  refusal_bench answer_probe stuck_fs fake_screensaver)
ninja -C "$BUILD_DIR" "${targets[@]}" >/dev/null || {
  echo "bench.sh: the build failed (is libbenchmark-dev installed?)" >&2
  exit 1
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench.XXXXXX")
# Readable to the user VLC runs as, when run as root; what is private lies deeper.
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bash "$repo/scripts/bench/fixtures.sh" "$tmp"
if want hover; then bash "$repo/scripts/bench/hover.sh" "$tmp"; fi

echo "-- the real program beside the reference players (several minutes)" >&2
timeout 3600 "$repo/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
  bash "$repo/scripts/bench/inner.sh" "$tmp" || echo "-- the inner part ended early" >&2

bash "$repo/scripts/bench/report.sh" "$tmp"
