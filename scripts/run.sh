#!/usr/bin/env bash
# Installs what the player needs, builds it and opens it in the current folder.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
"$src/scripts/install-deps.sh" run
cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$src/build" --target channel-player
exec "$src/build/channel-player"
