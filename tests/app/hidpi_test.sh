#!/usr/bin/env bash
# A HiDPI screen of 2048x1536 with QT_SCALE_FACTOR=2 counts as 1024x768: the window opens
# filling the screen, with its controls where the layout puts them, doubled.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 2048x1536 "$0"

export QT_SCALE_FACTOR=2
start_program
id=$(wait_window '^Form1$' 20) || fail "the window did not open at scale 2"
geometry=$(xwininfo -id "$id")
for want in 'Absolute upper-left X: *0$' 'Absolute upper-left Y: *0$' 'Width: 2048$' \
  'Height: 1536$'; do
  grep -q "$want" <<<"$geometry" || fail "the window is not $want: $geometry"
done
shot="$work/shot.png"
lit() { import -window root "$shot" && region_lit "$shot" $((2 * (752 - 24))) $((2 * (64 - 26))) 402 68; }
wait_for 10 lit || fail "no title where the layout puts it, doubled"
region_lit "$shot" 0 $((2 * (736 - 26))) 120 34 || fail "no ch.20 caption, doubled"
echo "hidpi test passed"
