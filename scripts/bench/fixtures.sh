#!/usr/bin/env bash
# fixtures.sh TMP: the files the rows play, made once per run: twenty one-second tones of
# their own pitch (TMP/tones), short HD clips for the memory rows (TMP/hd), a 40 s
# 1080p30 H.264 clip (TMP/hdclip) and a 40 s 720p30 VP9 clip (TMP/vp9clip), each folder
# with the type switches it needs.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/../shell-helpers.sh"

echo "-- twenty one-second tones, each at its own pitch" >&2
mkdir -p "$tmp/tones/mpdata"
for i in $(seq 1 20); do
  # The pitches heard_analyse expects: 400 Hz, then 200 Hz higher per tone.
  sox -n -r 44100 -c 2 -b 16 "$tmp/tones/tone$(printf %02d "$i").wav" synth 1 \
    sine $((200 + 200 * i)) gain -10
done
for n in 1 2 3 5 6 7 8; do printf 'off\r\n' >"$tmp/tones/mpdata/check$n.set"; done
printf 'on\r\n' >"$tmp/tones/mpdata/check4.set"

echo "-- HD clips: 1080p and 720p, H.264 and MPEG-2" >&2
mkdir -p "$tmp/hd" "$tmp/hdclip/mpdata"
ff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=3" -f lavfi -i "sine=f=440:duration=3" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$tmp/hd/hd-h264.mov"
ff -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=3" -f lavfi -i "sine=f=440:duration=3" \
  -c:v mpeg2video -b:v 8M -c:a mp2 -f mpeg "$tmp/hd/hd-mpeg2.mpg"
ff -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=3" -f lavfi -i "sine=f=440:duration=3" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a pcm_s16le "$tmp/hd/hd-720.avi"
# Every picture differs from the one before, so the recorded changes count frames shown.
ff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=40" -f lavfi -i "sine=f=440:duration=40" \
  -c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p -c:a aac "$tmp/hdclip/clip.mov"
# 720p30 VP9 in an MP4 file named .mov, so that the media list shows it.
mkdir -p "$tmp/vp9clip/mpdata"
ff -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=40" -f lavfi -i "sine=f=440:duration=40" \
  -c:v libvpx-vp9 -deadline good -cpu-used 4 -row-mt 1 -b:v 2M -pix_fmt yuv420p -c:a aac \
  -f mp4 "$tmp/vp9clip/clip.mov"
for d in hdclip vp9clip; do
  for n in $(seq 8); do printf 'on\r\n' >"$tmp/$d/mpdata/check$n.set"; done
done
chmod -R a+rX "$tmp/tones" "$tmp/hd" "$tmp/hdclip" "$tmp/vp9clip"
