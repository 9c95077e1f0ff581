#!/usr/bin/env bash
# The real program and engine, read off the screen at the default display size:
# - a 1920x1080 picture with a coloured block in each corner is scaled down into the
#   player's area, whole and keeping its shape, rather than cut to its middle;
# - a clip whose frames carry their own number (eight black or white blocks, a bit each)
#   is recorded from the screen and every frame number is seen, in order, none skipped.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
out=${PLAYER_BINARY_DIR:-$work}

# The player's area on the screen; 16:9 fills its width and is centred in its height.
area_x=$(sx 256) area_y=$(sy 192) area_w=513 area_h=395
pic_w=513 pic_h=289
pic_x=$area_x pic_y=$((area_y + (area_h - pic_h) / 2))

mkdir -p mpdata
for n in $(seq 8); do printf 'on\r\n' >"mpdata/check$n.set"; done

ff -f lavfi -i "color=c=gray:size=1920x1080:rate=30:duration=6" -vf \
  "drawbox=x=0:y=0:w=480:h=270:color=red:t=fill,drawbox=x=1440:y=0:w=480:h=270:color=lime:t=fill,drawbox=x=0:y=810:w=480:h=270:color=blue:t=fill,drawbox=x=1440:y=810:w=480:h=270:color=yellow:t=fill" \
  -c:v libx264 -preset ultrafast -crf 18 -pix_fmt yuv420p a-corners.mov
# Bit k of the frame number is block k from the left: white for 1, black for 0.
ff -f lavfi -i "color=c=black:size=1920x1080:rate=30:duration=8" -vf \
  "format=gray,geq=lum='if(lt(Y,540),if(mod(floor(N/pow(2,floor(X*8/W))),2),235,16),128)',format=yuv420p" \
  -c:v libx264 -preset ultrafast -crf 10 b-counter.mov

open_program
# On two cores, as the decoder's single thread and the scaler must keep up there; the
# machine's last two, away from the benchmarks' pinned players.
two=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')
taskset -a -pc "$two" "$pid" >/dev/null

# colour_at SHOT X Y: the screen pixel's colour as "R G B", 0..255.
colour_at() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# near R G B WANT_R WANT_G WANT_B: each channel within 60 of what is wanted.
near() {
  awk -v r="$1" -v g="$2" -v b="$3" -v R="$4" -v G="$5" -v B="$6" \
    'function d(a, c) { return a > c ? a - c : c - a }
     BEGIN { exit !(d(r, R) < 60 && d(g, G) < 60 && d(b, B) < 60) }'
}

click 60 360  # the first file of the list
corner_red() {
  import -window root "$work/corners.png" || return 1
  # shellcheck disable=SC2046
  near $(colour_at "$work/corners.png" $((pic_x + 8)) $((pic_y + 8))) 255 0 0
}
wait_for 10 corner_red || true  # the checks below say what is wrong
import -window root "$out/video-corners.png"
check_corner() {  # check_corner NAME X Y R G B
  local c
  c=$(colour_at "$out/video-corners.png" "$2" "$3")
  # shellcheck disable=SC2086
  near $c "$4" "$5" "$6" || fail "the $1 corner at ($2, $3) is ($c), not ($4 $5 $6)"
}
inset=6
check_corner "top left" $((pic_x + inset)) $((pic_y + inset)) 255 0 0
check_corner "top right" $((pic_x + pic_w - 1 - inset)) $((pic_y + inset)) 0 255 0
check_corner "bottom left" $((pic_x + inset)) $((pic_y + pic_h - 1 - inset)) 0 0 255
check_corner "bottom right" $((pic_x + pic_w - 1 - inset)) $((pic_y + pic_h - 1 - inset)) 255 255 0
# Grey in the middle; black above and below the picture.
check_corner "middle" $((pic_x + pic_w / 2)) $((pic_y + pic_h / 2)) 128 128 128
check_corner "area above" $((pic_x + pic_w / 2)) $((pic_y - 4)) 0 0 0
check_corner "area below" $((pic_x + pic_w / 2)) $((pic_y + pic_h + 3)) 0 0 0
echo "the 1920x1080 picture is shown whole, ${pic_w}x${pic_h}"

# One recording of the second file from before its start: its frame numbers, in order from
# the first, none skipped. A machine busy with other work may cost one frame once; a video
# path that drops frames drops them every time, so a second recording decides.
counter_in_order() {
  # The recorder is started first: ffmpeg loses about 50 ms of the screen while its encoder
  # starts (after its first ~0.3 s), which cost the clip a frame near its first second.
  # Recorded at twice the clip's rate, every frame is on at least one recorded image.
  rm -f "$work/progress"
  ffmpeg -hide_banner -loglevel error -y -f x11grab -framerate 60 \
    -video_size "${pic_w}x$((pic_h / 2))" -i "$DISPLAY+$pic_x,$pic_y" -t 7 \
    -c:v ffv1 -progress "$work/progress" "$work/counter.mkv" &
  local recorder=$!
  # Its progress report comes every half second, once frames are being encoded.
  encoding() { grep -q '^frame=[1-9]' "$work/progress" 2>/dev/null; }
  wait_for 5 encoding || true
  sleep 0.2
  click 60 376  # the second file
  wait "$recorder" || return 1
  ffmpeg -hide_banner -loglevel error -i "$work/counter.mkv" -f rawvideo -pix_fmt gray - |
    python3 -c '
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
data = sys.stdin.buffer.read()
seen = []
for f in range(len(data) // (w * h)):
    row = data[f * w * h + (h // 2) * w:f * w * h + (h // 2 + 1) * w]
    levels = [row[int((k + 0.5) * w / 8)] for k in range(8)]
    if any(40 < v < 200 for v in levels):
        continue  # not a counter frame (yet)
    n = sum(1 << k for k, v in enumerate(levels) if v >= 128)
    if not seen or seen[-1] != n:
        seen.append(n)
print(" ".join(map(str, seen)))
' "$pic_w" $((pic_h / 2)) >"$work/seen.txt"
  echo "frame numbers seen: $(cat "$work/seen.txt")"
  python3 - "$(cat "$work/seen.txt")" <<'PY'
import sys
seen = [int(x) for x in sys.argv[1].split()]
# A second recording may start on the clip's last picture, left up by the first.
assert 0 in seen, "the clip's first picture was not seen"
seen = seen[seen.index(0):]
assert len(seen) >= 150, "only %d frames seen" % len(seen)
gaps = [(a, b) for a, b in zip(seen, seen[1:]) if b != a + 1]
assert not gaps, "jumps: %s" % gaps
PY
}
counter_in_order || counter_in_order || fail "frames were skipped or out of order: $(cat "$work/seen.txt")"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "video on screen test passed"
