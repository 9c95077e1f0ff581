#!/usr/bin/env bash
# The real program: "Play All Folder" over three short video clips (MPEG-1 with MPEG audio,
# H.264 with AAC, MPEG-1 again), each with a tone of its own and its frame numbers drawn in
# its picture. The screen's picture area and the sink's sound are recorded together, on one
# clock, and at each switch from one clip to the next:
# - the sound goes on without a silence over 5 ms,
# - every frame of both clips is shown, in order, the last ones of the first included,
# - the next clip's first picture comes within one frame of its first sound, as measured
#   against a mark in the middle of the same clip (the two recorders' clocks differ).
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
rec=${PLAYER_BINARY_DIR:-$work}/seamless-videos.mkv  # kept to look at
frames=48  # 1.92 s at 25 a second: a whole number of MPEG audio and AAC frames at 48 kHz
# clip C FILE CODECS...: frame numbers 64 * C + N in the top half, a tone of 200 + 200 * C Hz,
# half as loud from frame 24 on (the clip's own mark of picture and sound together).
clip() {
  local c=$1 file=$2
  shift 2
  ff -f lavfi -i "color=c=black:size=320x240:rate=25:duration=1.92" \
    -f lavfi -i "aevalsrc='if(lt(t,0.96),0.25,0.125)*sin(2*PI*$((200 + 200 * c))*t)':s=48000:d=1.92" \
    -vf "format=gray,geq=lum='if(lt(Y,H/2),if(mod(floor((N+64*$c)/pow(2,floor(X*8/W))),2),235,64),128)',format=yuv420p" \
    "$@" "$file"
}
mpeg1=(-c:v mpeg1video -q:v 2 -c:a mp2 -b:a 192k -f mpeg)
h264=(-c:v libx264 -preset ultrafast -crf 10 -c:a aac -b:a 192k)
clip 1 s1.mpg "${mpeg1[@]}"
clip 2 s2.mov "${h264[@]}"
clip 3 s3.mpg "${mpeg1[@]}"

mkdir -p mpdata
for n in $(seq 8); do printf 'off\r\n' >"mpdata/check$n.set"; done
printf 'on\r\n' >mpdata/check1.set
printf 'on\r\n' >mpdata/check7.set
open_program

area_x=$(sx 256) area_y=$(sy 192)
rm -f progress
# One recorder for both, each stamped by the wall clock.
timeout -s INT 11 ffmpeg -hide_banner -loglevel error -y \
  -f x11grab -draw_mouse 0 -framerate 60 -video_size 513x395 -i "$DISPLAY+$area_x,$area_y" \
  -f pulse -sample_rate 48000 -channels 2 -fragment_size 3840 -i a.monitor \
  -copyts -map 0 -map 1 -c:v ffv1 -c:a pcm_s16le -progress progress "$rec" &
recorder=$!
encoding() { grep -q '^frame=[1-9]' progress 2>/dev/null; }
wait_for 5 encoding || true
sleep 1
click 44 552  # "Play All Folder"
wait "$recorder" || true
[ -s "$rec" ] || fail "nothing was recorded"

result=$(python3 "$PLAYER_SOURCE_DIR/scripts/bench/seams.py" "$rec" 3 "$frames")
echo "$result"
get() { echo "$result" | sed -n "s/^$1=//p"; }
[ "$(get gaps_over_5ms)" = 0 ] || fail "silences over 5 ms: $(get gap | tr '\n' ' ')"
[ -z "$(get missing)" ] || fail "frames never shown: $(get missing)"
[ -z "$(get jumps)" ] || fail "frames out of order: $(get jumps)"
worst=$(get worst_offset_ms)
# One frame of the clip (40 ms), and the recorder's own grain of one of its images (17 ms).
[ "$worst" != none ] && [ "$worst" -le 57 ] ||
  fail "picture and sound switched $worst ms apart: $(echo "$result" | grep -E '^(switch|mark|apart)_' | tr '\n' ' ')"
echo "seamless videos test passed"
