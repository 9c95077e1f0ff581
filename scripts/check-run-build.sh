#!/usr/bin/env bash
# check-run-build.sh BUILD_DIR: builds the way scripts/run.sh does, in a fresh BUILD_DIR,
# with every package only the tests and benchmarks use out of reach, then starts
# scripts/run.sh from a folder of its own under Xvfb and checks that the window opens
# and the data folder is made in that folder. Fails when any step fails.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: check-run-build.sh BUILD_DIR}
source "$src/scripts/xvfb-helpers.sh"

if [ "${2:-}" != inside ]; then
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GMock=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --no-warn-unused-cli >/dev/null ||
    fail "configure without the test packages failed"
  # The whole default build: nothing in it may need a test package.
  cmake --build "$build" -j "${PLAYER_JOBS:-$(nproc)}" >"$build/build.log" 2>&1 || {
    tail -n 40 "$build/build.log" >&2
    fail "build without the test packages failed"
  }
  with_display 1024x768 bash "$0" "$build" inside
  echo "run build check passed"
  exit 0
fi

# From a folder of the user's own, through the checkout's full path.
home=$(mktemp -d)
# No pid yet when the build failed: "kill 0" would end this script's whole group.
trap '[ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
cd "$home"
unset QT_QPA_PLATFORM
PLAYER_BUILD_DIR=$build "$src/scripts/run.sh" >"$home/run.log" 2>&1 &
pid=$!
wait_window '^Form1$' 60 >/dev/null || { cat "$home/run.log" >&2; fail "run.sh opened no window"; }
[ -f "$home/mpdata/check1.set" ] || fail "no data folder in the folder run.sh was started from"
