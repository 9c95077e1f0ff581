#!/usr/bin/env bash
# The real program and engine: the enlarged window Form3 closed the way a window manager
# closes it (its close button, Alt+F4: a WM_DELETE_WINDOW request) hands playback back
# to the main window as Esc does, from where Form3 had got to; the hover highlight
# answers again, and after Stop the program rests. The clip carries its own clock: a
# grey strip under the picture grows brighter with time.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
out=${PLAYER_BINARY_DIR:-$work}
close_request=${PLAYER_BINARY_DIR:?}/close_request
[ -x "$close_request" ] || fail "no $close_request: build the tests first"

# 64x48 test pattern over a 64x16 strip whose grey is 40 + 25 per second of the file.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=8" \
  -filter_complex "testsrc=size=64x48:rate=25:duration=8[a];color=c=black:size=64x16:rate=25:duration=8,format=gray,geq=lum='40+T*25'[b];[a][b]vstack,format=yuv420p[v]" \
  -map "[v]" -map 0:a -c:v mpeg1video -b:v 200k -c:a mp2 -b:a 64k -ac 1 -f mpeg clip.mpg

# clip_time SHOT X Y W H: the file time shown by the picture inside that screen region.
clip_time() {
  local box w h x y grey
  box=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 10% -trim -format '%w %h %X %Y' info:)
  read -r w h x y <<<"$box"
  [ "$w" -eq 64 ] && [ "$h" -eq 64 ] || { echo "picture of ${w}x${h}" >&2; echo -1; return; }
  grey=$(convert "$1" -crop "44x8+$(($2 + x + 10))+$(($3 + y + 52))" +repage -colorspace Gray \
    -format '%[fx:mean*255]' info:)
  awk -v g="$grey" 'BEGIN { printf "%.2f", (g - 40) / 25 }'
}

open_program

main_area=($((256 - 24)) $((192 - 26)) 513 395)

click 60 360
wait_moving "$work/main" "${main_area[@]}" 10 || fail "the mpg does not play in the main window"

click 830 264  # Triple Size Display
form3=$(wait_window '^Form3$' 10) || fail "Form3 did not open"
eval "$(xdotool getwindowgeometry --shell "$form3")"
form3_area=($((X + 48)) $((Y + 104)) 929 545)
wait_moving "$work/form3" "${form3_area[@]}" 5 || fail "no moving picture in Form3"
sleep 1
import -window root "$out/closed-form3.png"
in_form3=$(clip_time "$out/closed-form3.png" "${form3_area[@]}")
echo "Form3 shows ${in_form3}s of the file"

"$close_request" "$form3" || fail "the close request could not be sent"
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Form3\$' >/dev/null 2>&1" ||
  fail "the close request did not close Form3"
import -window root "$out/closed-back.png"
back=$(clip_time "$out/closed-back.png" "${main_area[@]}")
echo "after the close request the main window shows ${back}s of the file"
awk -v t="$back" -v f="$in_form3" 'BEGIN { exit !(t >= f - 0.3) }' ||
  fail "the main window shows ${back}s of the file; Form3 had shown ${in_form3}s"
wait_moving "$out/closed-back" "${main_area[@]}" 12 ||
  fail "the main window does not play on after Form3 was closed"

# The hover highlight answers again: "Stop" turns yellow under the pointer.
at 830 512
wait_for 3 bash -c "import -window root '$work/hover.png' &&
  convert '$work/hover.png' -crop '56x17+$(sx 808)+$(sy 504)' +repage -fuzz 20% -fill black \
    +opaque yellow -colorspace Gray -format '%[fx:maxima]' info: | awk '{ exit !(\$1 > 0.2) }'" ||
  fail "the label under the pointer does not light after Form3 was closed"

xdotool click 1  # Stop
at 500 700       # the window's background, over no label
sleep 1
before=$(cpu_ticks)
sleep 4
spent=$(($(cpu_ticks) - before))
echo "after Stop the program used ${spent} ticks of CPU in 4 s"
# At rest the program wakes for nothing; the hover poll left running for a hidden window
# cost about two ticks a second.
[ "$spent" -le 3 ] || fail "the program does not rest after Stop: ${spent} ticks in 4 s"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "enlarged window closed test passed"
