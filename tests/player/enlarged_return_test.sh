#!/usr/bin/env bash
# The real program, engine and sound server: Esc in the enlarged window hands playback back
# to the main window without playing anything again. A clip whose frames carry their own
# number (ten black or white blocks, a bit each) and a steady tone plays in Form3; the
# screen and the sink's monitor are recorded around Esc. The frame numbers seen, Form3's
# and then the main window's, never go back, and the tone never stops for more than 40 ms.
# Two clips: MPEG-1 in a program stream (its seeks read from earlier), and 720p H.264 with
# AAC, whose opening and seek take long enough to be heard.
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"
analyse=$PLAYER_BINARY_DIR/heard_analyse
[ -x "$analyse" ] || fail "no $analyse"

enter_work
out=${PLAYER_BINARY_DIR:-$work}
mkdir -p mpdata
for n in $(seq 8); do printf 'on\r\n' >"mpdata/check$n.set"; done

# 25 frames a second: bit k of the frame number is block k from the left in the top half,
# the bottom half grey; under it a 400 Hz tone (the analyser's first pitch).
counter="format=gray,geq=lum='if(lt(Y,H/2),if(mod(floor(N/pow(2,floor(X*10/W))),2),235,16),128)',format=yuv420p"
make_clip() {  # make_clip NAME SIZE VIDEO-CODEC... -- AUDIO-CODEC...
  local name=$1 size=$2 video=() audio=()
  shift 2
  while [ "$1" != -- ]; do video+=("$1"); shift; done
  shift
  audio=("$@")
  ff -f lavfi -i "color=c=black:size=$size:rate=25:duration=20" \
    -f lavfi -i "sine=frequency=400:sample_rate=44100:duration=20" \
    -vf "$counter" "${video[@]}" "${audio[@]}" -ac 2 "$name"
}
make_clip a-counter.mpg 320x240 -c:v mpeg1video -q:v 2 -- -c:a mp2 -b:a 192k
make_clip b-counter.mov 1280x720 -c:v libx264 -preset fast -crf 18 -pix_fmt yuv420p -- -c:a aac -b:a 192k

open_program

# picture_box SHOT X Y W H: the picture's box inside that screen region, "X Y W H" on the
# screen.
picture_box() {
  local box w h x y
  box=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 8% -trim -format '%w %h %X %Y' info:)
  read -r w h x y <<<"$box"
  echo "$(($2 + x)) $(($3 + y)) $w $h"
}

# One round: the file at list row ROW plays in the main window, goes to Form3, and comes
# back with Esc while the screen and the sound are recorded.
round() {
  # shellcheck disable=SC2034 # set by the window geometry below
  local name=$1 row=$2 main form3 X Y WIDTH HEIGHT SCREEN WINDOW
  echo "--- $name"
  click 60 "$row"
  wait_moving "$work/main" "$(sx 256)" "$(sy 192)" 513 395 10 ||
    fail "$name does not play in the main window"
  read -r -a main < <(picture_box "$work/main-2.png" "$(sx 256)" "$(sy 192)" 513 395)
  [ "${main[2]}" -ge 200 ] || fail "$name: the main window's picture is ${main[2]}x${main[3]}"
  click 830 264  # Triple Size Display
  local id
  id=$(wait_window '^Form3$' 10) || fail "$name: Form3 did not open"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  wait_moving "$work/form3" $((X + 48)) $((Y + 104)) 929 545 5 || fail "$name: no moving picture in Form3"
  read -r -a form3 < <(picture_box "$work/form3-2.png" $((X + 48)) $((Y + 104)) 929 545)
  [ "${form3[2]}" -ge 200 ] || fail "$name: Form3's picture is ${form3[2]}x${form3[3]}"
  [ "${form3[0]}" != "${main[0]}" ] || [ "${form3[1]}" != "${main[1]}" ] ||
    fail "$name: Form3's picture lies where the main window's does; they cannot be told apart"
  echo "pictures: main window at ${main[*]}, Form3 at ${form3[*]}"

  # The recording takes in both pictures, a few pixels round them.
  local left top right bottom
  left=$(($(printf '%s\n' "${main[0]}" "${form3[0]}" | sort -n | head -1) - 8))
  top=$(($(printf '%s\n' "${main[1]}" "${form3[1]}" | sort -n | head -1) - 8))
  right=$(($(printf '%s\n' $((main[0] + main[2])) $((form3[0] + form3[2])) | sort -n | tail -1) + 8))
  bottom=$(($(printf '%s\n' $((main[1] + main[3])) $((form3[1] + form3[3])) | sort -n | tail -1) + 8))
  local w=$((right - left)) h=$((bottom - top))
  parec --latency-msec=20 -d a.monitor --format=s16le --rate=44100 --channels=2 \
    >"$work/heard.raw" &
  local rec=$!
  rm -f "$work/progress"
  # At 60 a second every frame of the clip is on at least two recorded images.
  ffmpeg -hide_banner -loglevel error -y -f x11grab -framerate 60 -video_size "${w}x${h}" \
    -i "$DISPLAY+$left,$top" -t 4 -c:v ffv1 -pix_fmt gray -progress "$work/progress" "$work/screen.mkv" &
  local grab=$!
  encoding() { grep -q '^frame=[1-9]' "$work/progress" 2>/dev/null; }
  wait_for 5 encoding || true
  sleep 0.8
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key Escape
  wait "$grab" || fail "$name: the screen recorder failed"
  kill "$rec"
  wait "$rec" 2>/dev/null || true
  xdotool search --onlyvisible --name '^Form3$' >/dev/null 2>&1 && fail "$name: Esc did not close Form3"

  ffmpeg -hide_banner -loglevel error -i "$work/screen.mkv" -f rawvideo -pix_fmt gray - |
    python3 -c '
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
pictures = {"form3": [int(v) for v in sys.argv[3:7]], "main": [int(v) for v in sys.argv[7:11]]}
data = sys.stdin.buffer.read()
seen = []
for f in range(len(data) // (w * h)):
    image = data[f * w * h:(f + 1) * w * h]
    px = lambda x, y: image[y * w + x]
    for where, (x0, y0, pw, ph) in pictures.items():
        # The picture is there when its grey half starts at its own left edge.
        if not (px(x0 - 4, y0 + ph * 3 // 4) < 30 and 100 < px(x0 + 4, y0 + ph * 3 // 4) < 160):
            continue
        levels = [px(x0 + int((k + 0.5) * pw / 10), y0 + ph // 4) for k in range(10)]
        if any(40 < v < 200 for v in levels):
            continue  # between two pictures
        n = sum(1 << k for k, v in enumerate(levels) if v >= 128)
        if not seen or seen[-1] != (where, n):
            seen.append((where, n))
        break
print(" ".join("%s:%d" % s for s in seen))
' "$w" "$h" $((form3[0] - left)) $((form3[1] - top)) "${form3[2]}" "${form3[3]}" \
      $((main[0] - left)) $((main[1] - top)) "${main[2]}" "${main[3]}" \
      >"$work/seen.txt"
  echo "frames seen: $(cat "$work/seen.txt")"
  cp "$work/seen.txt" "$out/enlarged-return-$name-frames.txt" 2>/dev/null || true
  local faults=""
  python3 - "$name" "$(cat "$work/seen.txt")" <<'PY' || faults=" the frames"
import sys
name, seen = sys.argv[1], [(w, int(n)) for w, n in (s.split(":") for s in sys.argv[2].split())]
def fail(text):
    print("FAIL: %s: %s" % (name, text), file=sys.stderr)
    sys.exit(1)
where = [w for w, _ in seen]
if "form3" not in where or "main" not in where:
    fail("the recording holds %s only" % (where[0] if where else "no picture"))
first_main = where.index("main")
if "form3" in where[first_main:]:
    fail("Form3's picture came back after the main window's")
last_form3 = seen[first_main - 1][1]
first_back = seen[first_main][1]
print("Form3's last frame %d, the main window's first %d" % (last_form3, first_back))
if first_back < last_form3:
    fail("the main window went back to frame %d from Form3's %d" % (first_back, last_form3))
# A hand-over that lands seconds on is no return either.
if first_back > last_form3 + 5:
    fail("the main window skipped from Form3's frame %d to %d" % (last_form3, first_back))
numbers = [n for _, n in seen]
back = [(a, b) for a, b in zip(numbers, numbers[1:]) if b < a]
if back:
    fail("frame numbers went back: %s" % back)
if len(numbers) < 60:
    fail("only %d frames seen in 4 s" % len(numbers))
PY
  local result longest
  result=$("$analyse" "$work/heard.raw" 44100 1)
  longest=$(echo "$result" | sed -n 's/^longest_gap_ms=//p')
  echo "silences: $(echo "$result" | grep '^gap=' | tr '\n' ' ')longest ${longest} ms"
  local heard
  heard=$(echo "$result" | sed -n 's/^heard_ms=//p')
  # The recorder's first second on a fresh server may hold nothing; what counts is the
  # tone on both sides of Esc, whose frames came about a second into the recording.
  if [ "${heard:-0}" -lt 1500 ]; then
    echo "FAIL: $name: the tone was heard for ${heard:-0} ms of the 4 s recorded" >&2
    faults+=" the sound"
  elif [ "${longest:-999}" -gt 40 ]; then
    echo "FAIL: $name: ${longest} ms of silence around Esc" >&2
    faults+=" the sound"
  fi
  [ -z "$faults" ] || failed+=("$name:$faults")
}
failed=()

# The media list holds the two clips in name order, 13 pixels a row.
round mpg 360
round h264 373

kill -0 "$pid" 2>/dev/null || fail "the program ended"
[ ${#failed[@]} -eq 0 ] || fail "Esc went wrong (clip: what) ${failed[*]}"
echo "enlarged return test passed"
