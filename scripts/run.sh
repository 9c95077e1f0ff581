#!/usr/bin/env bash
# Installs what the player needs, builds it and opens it in the current folder, which
# holds its data folder ./mpdata. Works from any folder; builds the program only.
#   PLAYER_BUILD_DIR=dir scripts/run.sh    build elsewhere than the checkout's build/
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PLAYER_BUILD_DIR:-$src/build}
"$src/scripts/install-deps.sh" run
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target channel-player
exec "$build/channel-player" "$@"
