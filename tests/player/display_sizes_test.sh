#!/usr/bin/env bash
# The real program and engine, read off the screen: a 352x288, a 640x480 and a 1280x720
# picture at each of the four display sizes. Each picture is grey with a white block of
# half its width and height in its middle; the grey shows where the picture lies, the
# white block how large it is drawn, so a zoom into the middle (Double) is told apart
# from a picture fitted into the area.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
out=${PLAYER_BINARY_DIR:-$work}

# The player's area on the screen.
area_x=$(sx 256) area_y=$(sy 192) area_w=513 area_h=395

mkdir -p mpdata
for n in $(seq 8); do printf 'on\r\n' >"mpdata/check$n.set"; done
for size in a:352x288 b:640x480 c:1280x720; do
  w=${size#*:}
  w=${w%x*}
  h=${size#*x}
  ff -f lavfi -i "color=c=gray:size=${w}x${h}:rate=10:duration=60" -vf \
    "drawbox=x=$((w / 4)):y=$((h / 4)):w=$((w / 2)):h=$((h / 2)):color=white:t=fill" \
    -c:v libx264 -preset ultrafast -crf 12 -pix_fmt yuv420p "${size%%:*}-$w.mov"
done

open_program

# measure SHOT X Y W H: "x y w h bx by bw bh" inside that region of the screenshot: the
# bounds of the picture (anything not black) and of the white block, "-" when none.
measure() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -depth 8 gray:- |
    python3 -c '
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
data = sys.stdin.buffer.read()
def bounds(level):
    xs, ys = [], []
    for y in range(h):
        row = data[y * w:(y + 1) * w]
        hits = [x for x in range(w) if row[x] > level]
        if hits:
            xs += [hits[0], hits[-1]]
            ys.append(y)
    if not xs:
        return "- - - -"
    return "%d %d %d %d" % (min(xs), ys[0], max(xs) - min(xs) + 1, ys[-1] - ys[0] + 1)
# Halfway between black and the grey, and between the grey and white.
print(bounds(64), bounds(192))
' "$4" "$5"
}
# close_to "A B ..." "A B ...": each pair of numbers within 3 pixels.
close_to() {
  python3 -c '
import sys
got, want = sys.argv[1].split(), sys.argv[2].split()
sys.exit(not (len(got) == len(want) and "-" not in got and
              all(abs(int(g) - int(w)) <= 3 for g, w in zip(got, want))))
' "$1" "$2"
}

seen=""
# shows REGION WANT: the region (X Y W H of the screen) shows what is wanted.
shows() {
  import -window root "$work/shot.png" || return 1
  # shellcheck disable=SC2086
  seen=$(measure "$work/shot.png" $1)
  close_to "$seen" "$2"
}

area="$area_x $area_y $area_w $area_h"
screen="0 0 1024 768"
# check FILE SIZE REGION WANT: after the size's button, the region shows WANT: the
# picture's and the white block's bounds, relative to the region.
check() {
  if wait_for 8 shows "$3" "$4"; then
    echo "$1 at $2: picture and block $seen"
  else
    import -window root "$out/display-sizes-$1-$2.png" || true
    fail "$1 at $2 shows picture and block ($seen), not ($4)"
  fi
}

# Each row: the file's row in the list, its name; then for Default, Half, Double and Full
# Screen the picture's bounds and the white block's, Full Screen's on the whole screen.
# Default: the picture's own size, fitted into the area where larger. Half: half of that.
# Double: twice that, centred and cut by the area. Full Screen: fitted into the screen.
while read -r row name default half double full; do
  click 60 "$row"
  click 840 232 # "Default Size Display"
  check "$name" Default "$area" "${default//,/ }"
  click 840 216 # "Half Size Display"
  check "$name" Half "$area" "${half//,/ }"
  click 840 248 # "Double Size Display"
  check "$name" Double "$area" "${double//,/ }"
  click 840 280 # "Full  Screen Display"
  check "$name" "Full Screen" "$screen" "${full//,/ }"
  xdotool key Escape
  wait_for 8 shows "$area" "${double//,/ }" || fail "$name: Esc did not leave full screen"
done <<'TABLE'
361 352x288  80,53,352,288,168,125,176,144 168,125,176,144,212,161,88,72 0,0,513,395,80,53,352,288 42,0,939,768,277,192,470,384
374 640x480  0,5,513,385,128,101,256,192 128,101,256,192,192,149,128,96 0,0,513,395,0,5,513,385 0,0,1024,768,256,192,512,384
387 1280x720 0,53,513,289,128,125,256,144 128,125,256,144,192,161,128,72 0,0,513,395,0,53,513,289 0,96,1024,576,256,240,512,288
TABLE
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "display sizes test passed"
