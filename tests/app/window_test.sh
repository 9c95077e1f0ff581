#!/usr/bin/env bash
# The real window under Xvfb at 1024x768: it opens, creates the data folder, shows every
# control where it belongs, and "End" closes it.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

open_program
id=$(wait_window '^Form1$' 5) || fail "the window did not open"

# The window carries the program's icon (Qt hands the window manager sizes up to 128).
icons=$(xprop -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for size in 16 128; do
  grep -qF "Icon ($size x $size)" <<<"$icons" || fail "no $size px window icon: $icons"
done

# The desktop matches the window to its entry: the class is the entry's name and its
# StartupWMClass.
entry=$(ls "$PLAYER_SOURCE_DIR"/resources/desktop/*.desktop)
class=$(xprop -id "$id" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[ "$class.desktop" = "$(basename "$entry")" ] || fail "the window class $class is not the entry's name"
grep -qxF "StartupWMClass=$class" "$entry" || fail "the entry's StartupWMClass is not $class"

# No task-bar button: a normal window (placed where asked) that asks to be left out of
# task bars and pagers.
state=$(xprop -id "$id" _NET_WM_STATE)
for atom in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
  grep -qF "$atom" <<<"$state" || fail "the window does not ask for $atom: $state"
done

[ -d mpdata ] || fail "no data folder"
[ "$(ls mpdata | wc -l)" -eq 8 ] || fail "expected eight switch files, got: $(ls mpdata)"
[ "$(cat mpdata/check1.set)" = $'on\r' ] || fail "check1.set should hold on"

shot="$work/shot.png"
import -window root "$shot"
cp "$shot" "${PLAYER_BINARY_DIR:-/tmp}/window-1024x768.png" 2>/dev/null || true
# The window's origin is at (-24, -26) on this screen.
region_lit "$shot" $((752 - 24)) $((64 - 26)) 201 34 || fail "no title"
region_lit "$shot" $((24 - 24)) $((32 - 26)) 60 17 || fail "no ch.1 caption"
region_lit "$shot" $((24 - 24)) $((736 - 26)) 60 17 || fail "no ch.20 caption"
region_lit "$shot" $((808 - 24)) $((208 - 26)) 136 17 || fail "no Half Size Display"
region_lit "$shot" $((808 - 24)) $((520 - 26)) 56 17 || fail "no End"
region_lit "$shot" $((168 - 24)) $((344 - 26)) 49 25 || fail "no mpg switch"
region_lit "$shot" $((811 - 24)) $((627 - 26)) 119 17 || fail "no Play List Selector"
# The player's area is black.
if region_lit "$shot" $((300 - 24)) $((250 - 26)) 400 300; then fail "the player area is not black"; fi

# The label under a still pointer lights, and goes white again when the pointer leaves,
# with no other event to wake the window.
half=($((808 - 24)) $((208 - 26)) 136 17)
xdotool mousemove $((half[0] + 10)) $((half[1] + 8))
sleep 0.5
import -window root "$shot"
region_yellow "$shot" "${half[@]}" || fail "Half Size Display did not light under the pointer"
xdotool mousemove 500 700
sleep 0.5
import -window root "$shot"
if region_yellow "$shot" "${half[@]}"; then fail "Half Size Display stayed lit"; fi

# "End" closes the program.
xdotool mousemove $((808 - 24 + 10)) $((520 - 26 + 8)) click 1
wait_exit "$pid" 10 || fail "End did not close the program"
echo "window test passed"
