#!/usr/bin/env bash
# The real program under Xvfb: while a file whose first bytes take 10 s (a disk spinning
# up, a slow share) is still opening, a click on a local file shows its picture as soon
# as it would otherwise; the window answers meanwhile.
# Needs root (it mounts, in a mount namespace of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/tests/helpers/player-fuse.sh"

needs_fuse slow_fs answer_probe
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
fuse_cleanup_at_exit
probe="$PLAYER_BINARY_DIR/answer_probe"
mkdir source
moving_clip source/clip.mpg
mkdir -p slow
mount_fuse slow_fs "$work/slow" "$work/source" 10000 0
ln -s slow/clip.mpg a-slow.mpg
moving_clip b-local.mpg

open_program
file_row 1 # the slow file
"$probe" 1 100 "$(sx 808)" "$(sy 208)" 136 17 || fail "the window did not answer while the file opened"
file_row 2 # the local file, the slow one still opening
start=$(date +%s%N)
xdotool mousemove 500 700
wait_moving "$work/local" "${area[@]}" 8 || fail "the local file did not play"
ms=$((($(date +%s%N) - start) / 1000000))
echo "the local file moved on the screen after $ms ms"
# A local file's picture moves within a second or two of a click, two shots included.
[ "$ms" -lt 3000 ] || fail "the local file waited $ms ms for the slow one"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "slow open test passed"
