#!/usr/bin/env bash
# The real program under Xvfb: while another window covers the whole screen, the video's
# pictures are neither converted nor painted, and they come back at once when it goes:
# the picture shown after the cover goes is the clip's picture of that moment (frame
# numbers read off the screen), not the one from before the cover.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work

area_x=$(sx 256) area_y=$(sy 192) area_w=513 area_h=395
mkdir -p mpdata
for n in $(seq 8); do printf 'on\r\n' >"mpdata/check$n.set"; done
# Bit k of the frame number is block k from the left: white for 1, black for 0.
ff -f lavfi -i "color=c=black:size=512x384:rate=25:duration=60" -vf \
  "format=gray,geq=lum='if(lt(Y,192),if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16),128)',format=yuv420p" \
  -c:v libx264 -preset ultrafast -crf 10 counter.mov

open_program

# frame_number: the frame number the picture shows now, or nothing.
frame_number() {
  import -window root "$work/shot.png" || return 0
  convert "$work/shot.png" -crop "${area_w}x1+${area_x}+$((area_y + 100))" +repage \
    -colorspace Gray -depth 8 gray:- | python3 -c '
import sys
row = sys.stdin.buffer.read()
x0 = next((i for i, v in enumerate(row) if v > 8), None)
if x0 is None:
    sys.exit()
w = 512
levels = [row[x0 + int((k + 0.5) * w / 10)] for k in range(10)]
if any(40 < v < 200 for v in levels):
    sys.exit()
print(sum(1 << k for k, v in enumerate(levels) if v >= 128))
'
}
cover() {
  xmessage -geometry 1024x768+0+0 -buttons "" " " >/dev/null 2>&1 &
  cover_pid=$!
  wait_for 5 xdotool search --onlyvisible --class Xmessage >/dev/null || fail "no cover window"
}
uncover() {
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null || true
}
# in_range MIN MAX: the picture shows a frame number in that range.
seen=""
in_range() {
  seen=$(frame_number)
  [ -n "$seen" ] && [ "$seen" -ge "$1" ] && [ "$seen" -le "$2" ]
}

click 60 361
wait_for 10 in_range 1 1000 || fail "the clip does not show"
before=$seen
start=$SECONDS
cover
sleep 3
uncover
# 25 frames a second; three seconds covered, as much again to take shots.
elapsed=$((SECONDS - start))
wait_for 2 in_range $((before + 25 * (elapsed - 1))) $((before + 25 * (elapsed + 3))) ||
  fail "after the cover went the picture shows frame $seen, $elapsed s after frame $before"
echo "playing: frame $before before the cover, $seen after it"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "covered window test passed"
