#!/usr/bin/env bash
# On a screen that is not 768 pixels high the program shows its message, ends after OK,
# and creates nothing.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

if [ "${1:-}" != inside ]; then
  for size in 800x600 1280x1024; do
    bash -c "source '$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh'; with_display $size bash '$0' inside"
  done
  echo "screen refusal test passed"
  exit 0
fi

work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
unset QT_QPA_PLATFORM
"$PLAYER_EXE" >"$work/out.log" 2>&1 &
pid=$!
box=$(wait_window '画面解像度変更' 20) || { cat "$work/out.log"; fail "no screen message"; }
xdotool windowfocus --sync "$box" || true
xdotool key Return
wait_exit "$pid" 10 || fail "the program did not end after OK"
[ ! -e mpdata ] || fail "mpdata was created"
if xdotool search --name '^Form1$' >/dev/null 2>&1; then fail "the main window was shown"; fi
