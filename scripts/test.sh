#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the logic tests, the real
# engine, sound server and window tests (inside a private PulseAudio server and Xvfb),
# then the logic tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$src/scripts/install-deps.sh" test

export PLAYER_REQUIRE_REAL=1
export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp:print_suppressions=0"

cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$src/build" -j "$jobs"
"$src/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$src/build" --output-on-failure -j "$jobs" --timeout 300

cmake -S "$src" -B "$src/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYER_SANITIZE=ON >/dev/null
cmake --build "$src/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 "$src/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$src/build-asan" --output-on-failure -j "$jobs" --timeout 600 -L 'unit|real'

# Fuzz the file readers for a bounded time, under ASan and UBSan.
"$src/scripts/fuzz.sh" "${PLAYER_FUZZ_SECONDS:-60}"
