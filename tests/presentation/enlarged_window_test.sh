#!/usr/bin/env bash
# The real program and engine: while an mpg plays, "Triple Size Display" opens the
# enlarged window Form3, which goes on showing the moving picture; Esc closes it and the
# main player's area shows the moving picture again, from where Form3 had got to. The
# clip carries its own clock: a grey strip under the picture grows brighter with time,
# so a screenshot tells how far into the file the shown frame is.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
out=${PLAYER_BINARY_DIR:-$work}

# 64x48 test pattern over a 64x16 strip whose grey is 40 + 25 per second of the file.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=8" \
  -filter_complex "testsrc=size=64x48:rate=25:duration=8[a];color=c=black:size=64x16:rate=25:duration=8,format=gray,geq=lum='40+T*25'[b];[a][b]vstack,format=yuv420p[v]" \
  -map "[v]" -map 0:a -c:v mpeg1video -b:v 200k -c:a mp2 -b:a 64k -ac 1 -f mpeg clip.mpg

now() { echo "${EPOCHREALTIME/,/.}"; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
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
started=$(now)
wait_moving "$work/main" "${main_area[@]}" 10 || fail "the mpg does not play in the main window"
sleep 1  # a second into the clip, so that a start from 0 cannot pass for a hand-over
import -window root "$work/main.png"
before=$(clip_time "$work/main.png" "${main_area[@]}")
echo "main window at ${before}s of the file"

threads_main=$(ls /proc/"$pid"/task | wc -l)
click 830 264  # Triple Size Display
form3=$(wait_window '^Form3$' 10) || fail "Form3 did not open"
opened=$(since "$started")
eval "$(xdotool getwindowgeometry --shell "$form3")"
[ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] || fail "Form3 is ${WIDTH}x${HEIGHT}"
form3_area=($((X + 48)) $((Y + 104)) 929 545)
wait_moving "$out/enlarged-form3" "${form3_area[@]}" 5 || fail "no moving picture in Form3"
sleep 1
import -window root "$out/enlarged-form3.png"
in_form3=$(clip_time "$out/enlarged-form3.png" "${form3_area[@]}")
echo "Form3 opened ${opened}s after the start, shows ${in_form3}s of the file"
threads_form3=$(ls /proc/"$pid"/task | wc -l)
echo "threads: ${threads_main} while the main window played, ${threads_form3} while Form3 plays"
# Form3's player brings its own worker and streaming threads; the main player, standing by
# behind it, keeps no streaming or decoding thread (with them: nine threads more, not three).
[ "$threads_form3" -le $((threads_main + 5)) ] ||
  fail "${threads_form3} threads while Form3 plays, ${threads_main} while the main window played: the main player still streams behind Form3"
# Form3 takes over where the main window was, not from the start.
awk -v t="$in_form3" -v b="$before" 'BEGIN { exit !(t >= b + 0.5) }' ||
  fail "Form3 shows ${in_form3}s of the file; the main window had shown ${before}s"

xdotool windowfocus --sync "$form3" 2>/dev/null || true
# Where Form3 is right before Esc: the main window, seen again, must show no earlier point.
import -window root "$out/enlarged-esc.png"
at_esc=$(clip_time "$out/enlarged-esc.png" "${form3_area[@]}")
xdotool key Escape
pressed=$(since "$started")
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Form3\$' >/dev/null 2>&1" ||
  fail "Esc did not close Form3"
closed=$(now)
import -window root "$out/enlarged-back.png"
back=$(clip_time "$out/enlarged-back.png" "${main_area[@]}")
echo "Esc ${pressed}s after the start, Form3 at ${at_esc}s; the main window shows ${back}s of the file"
awk -v t="$back" -v e="$at_esc" 'BEGIN { exit !(t >= e - 0.15) }' ||
  fail "seen again, the main window shows ${back}s of the file, before the ${at_esc}s Form3 showed at Esc"
# At least as far as Form3 had got: neither from the start nor from where the main window
# had stopped. Loose above: the hand-over may land up to a second or so further on.
awk -v t="$back" -v f="$in_form3" -v p="$pressed" 'BEGIN { exit !(t >= f - 0.3 && t <= p + 1.5) }' ||
  fail "after Esc the main window shows ${back}s of the file (Form3 had shown ${in_form3}s, Esc came ${pressed}s after the start)"
# What is left of the clip must still be seen to play; bounded, but generous: the
# engine can stand still for a few seconds after resuming.
wait_moving "$out/enlarged-back" "${main_area[@]}" 12 ||
  fail "no moving picture in the main window after Esc"
moved=$(clip_time "$out/enlarged-back-2.png" "${main_area[@]}")
echo "the main window plays on: ${moved}s of the file, $(since "$closed")s after Form3 closed"
awk -v t="$moved" -v b="$back" 'BEGIN { exit !(t > b) }' ||
  fail "after Esc the file went back from ${back}s to ${moved}s"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "enlarged window test passed"
