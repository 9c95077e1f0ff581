#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60) under ASan and
# UBSan, starting from the seed corpus in tests/fuzz/corpus. A crash fails the run and
# leaves its input in build-fuzz/crashes/.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$src/build-fuzz"
CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLAYER_TESTS=OFF -DPLAYER_FUZZ=ON -DPLAYER_WERROR=ON >/dev/null
targets=$(cd "$src/tests/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
mkdir -p "$build/crashes"
for t in $targets; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "fuzzing $t for ${seconds}s"
  "$build/$t" -max_total_time="$seconds" -timeout=5 -max_len=4096 \
    -artifact_prefix="$build/crashes/$t-" "$work" "$src/tests/fuzz/corpus/$t" 2>"$build/$t.log" \
    || { tail -n 40 "$build/$t.log"; echo "FAIL: $t found a crash"; exit 1; }
  tail -n 1 "$build/$t.log"
done
echo "fuzz runs passed"
