#!/usr/bin/env bash
# The same tones heard in full, on a sound server that other clients used before the
# program started: the sink's timing then no longer begins with the program's stream.
set -euo pipefail
HEARD_AFTER_CLIENT=1 exec bash "$PLAYER_SOURCE_DIR/tests/player/heard_in_full_test.sh"
