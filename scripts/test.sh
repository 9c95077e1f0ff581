#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the logic tests, the real
# engine, sound server and window tests (inside a private PulseAudio server and Xvfb), the
# sound server tests again on a private PipeWire, then the logic tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the player and sound server tests
# under ThreadSanitizer.
# Beside them it checks that the run set-up builds without the test packages, and builds,
# installs, starts and removes the Debian package (as root, or with sudo).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$src/scripts/install-deps.sh" test
# The package check installs into this machine: ask for sudo now, not in the background.
[ "$(id -u)" -eq 0 ] || sudo -v

export PLAYER_REQUIRE_REAL=1
export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp:print_suppressions=0"
logs="$src/build-logs"
mkdir -p "$logs"

# The slow checks that need little of the machine run beside the test suite; each
# leaves its log in build-logs/ and its status is looked at the end.
side_pids=()
side_names=()
side() {  # side NAME CMD...
  local name=$1
  shift
  # A group of its own, so that an early exit can stop all of it.
  setsid "$@" >"$logs/$name.log" 2>&1 &
  side_pids+=($!)
  side_names+=("$name")
}
side_failed=0
stop_sides() {
  local p
  for p in "${side_pids[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; done
}
trap stop_sides EXIT
wait_sides() {
  local i
  for i in "${!side_pids[@]}"; do
    if wait "${side_pids[$i]}"; then
      echo "${side_names[$i]}: passed"
    else
      echo "FAIL: ${side_names[$i]} (log below, also in $logs/${side_names[$i]}.log)" >&2
      tail -n 60 "$logs/${side_names[$i]}.log" >&2
      side_failed=1
    fi
  done
}

cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYER_TESTS=ON \
  -DPLAYER_WERROR=ON >/dev/null
cmake --build "$src/build" -j "$jobs"

# The run set-up's build without the test packages, then from it the installed files and
# the Debian package, installed, started and removed again.
side run-build-and-package env PLAYER_XVFB_FIRST=300 bash -c 'PLAYER_JOBS=$3 "$1/scripts/check-run-build.sh" "$2" &&
  "$1/scripts/check-package.sh" "$2"' _ "$src" "$src/build-run" "$jobs"

suite=0
"$src/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest --test-dir "$src/build" --output-on-failure -j "$jobs" --timeout 300 || suite=1
# The tests that talk to the sound server once more, on PipeWire as Debian desktops run it.
PLAYER_SOUND_SERVER=pipewire "$src/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest --test-dir "$src/build" --output-on-failure -j "$jobs" --timeout 300 -L sound || suite=1

cmake -S "$src" -B "$src/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYER_TESTS=ON \
  -DPLAYER_SANITIZE=ON >/dev/null
cmake --build "$src/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 "$src/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest --test-dir "$src/build-asan" --output-on-failure -j "$jobs" --timeout 600 -L 'unit|real' ||
  suite=1

# The tests with engine and sound-server threads once more, under ThreadSanitizer: the
# player's tests and those that talk to the sound server. tests/tsan.supp says what may go
# unreported and why; any other report fails its test.
cmake -S "$src" -B "$src/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYER_TESTS=ON \
  -DPLAYER_TSAN=ON >/dev/null
cmake --build "$src/build-tsan" -j "$jobs"
tsan_options="suppressions=$src/tests/tsan.supp ignore_noninstrumented_modules=1"
# The longest access history, so the earlier side of a report keeps its stack: without it
# the suppressions that name that side cannot match, and a known, explained race fails.
tsan_options+=" halt_on_error=1 second_deadlock_stack=1 history_size=7"
for selection in "-R ^player\." "-L sound -E ^player\."; do
  # shellcheck disable=SC2086 # the selection is two ctest options
  TSAN_OPTIONS=$tsan_options "$src/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    ctest --test-dir "$src/build-tsan" --output-on-failure -j "$jobs" --timeout 600 $selection ||
    suite=1
done

# Fuzz the file readers for a bounded time, under ASan and UBSan.
"$src/scripts/fuzz.sh" "${PLAYER_FUZZ_SECONDS:-60}" || suite=1

wait_sides
if [ "$suite" -ne 0 ] || [ "$side_failed" -ne 0 ]; then
  echo "FAIL: some tests failed" >&2
  exit 1
fi
echo "all tests passed"
