#!/usr/bin/env bash
# The whole-program scripts' helpers: a script that fails before it started the program
# ends with its own status and stops nothing else of its process group.
set -euo pipefail
helpers="$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

# In a process group of its own, so that a stray "kill 0" could only hit the script.
status=0
setsid bash -c "source '$helpers'; enter_work; fail 'before the program started'" \
  2>/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: the script ended with $status, not 1" >&2; exit 1; }
echo "helpers test passed"
