#!/usr/bin/env bash
# On a screen that is not 768 pixels high the program says why in one English line on
# stderr before it shows its message, ends after OK with status 1, and creates nothing.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

if [ "${1:-}" != inside ]; then
  for size in 800x600 1280x1024 1920x1080; do
    bash -c "source '$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh'; with_display $size bash '$0' inside $size"
  done
  echo "screen refusal test passed"
  exit 0
fi

start_program
box=$(wait_window '画面解像度変更' 20) || fail "no screen message"
line="channel-player: the screen is $2; it needs a screen 768 pixels high (1024x768)"
grep -qxF "$line" "$work/out.log" || fail "no English line on stderr while the box is open: $(cat "$work/out.log")"
xdotool windowfocus --sync "$box" || true
xdotool key Return
wait_exit "$pid" 10 || fail "the program did not end after OK"
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "the program ended with status $status after a refused screen"
[ ! -e mpdata ] || fail "mpdata was created"
if xdotool search --name '^Form1$' >/dev/null 2>&1; then fail "the main window was shown"; fi
