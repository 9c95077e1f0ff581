#!/bin/bash
# Regenerates the small media files the player tests play: about one second each,
# a 440 Hz tone and, where the format carries video, a moving 64x48 picture.
set -euo pipefail
cd "$(dirname "$0")"

source ../../scripts/shell-helpers.sh
video=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=1")
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=1")

# MPEG program stream: MPEG-1 video and MPEG audio layer 2.
ff "${video[@]}" -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=1" \
    -c:v mpeg1video -b:v 64k -c:a mp2 -b:a 32k -ac 1 -f mpeg tone.mpg
ff -f lavfi -i "sine=frequency=440:sample_rate=16000:duration=1" \
    -c:a libmp3lame -b:a 16k -ac 1 tone.mp3
ff "${video[@]}" "${tone[@]}" -c:v mjpeg -q:v 20 -c:a pcm_u8 -ac 1 tone.avi
ff "${tone[@]}" -c:a pcm_u8 -ac 1 tone.wav
ff "${video[@]}" -f lavfi -i "sine=frequency=440:sample_rate=16000:duration=1" \
    -c:v wmv2 -b:v 64k -c:a wmav2 -b:a 32k -ac 1 tone.asf
ff "${video[@]}" -f lavfi -i "sine=frequency=440:sample_rate=16000:duration=1" \
    -c:v mpeg4 -b:v 64k -c:a aac -b:a 24k -ac 1 tone.mov
ff "${tone[@]}" -c:a pcm_mulaw -ac 1 -f au tone.au

# A video file whose name says audio: the player goes by the content.
cp tone.mpg video-named.mp3

# One note (middle C, piano) held for two beats at 120 beats a minute: one second.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60' >tone.mid
printf 'MTrk\x00\x00\x00\x10' >>tone.mid
printf '\x00\xc0\x00\x00\x90\x3c\x64\x81\x40\x80\x3c\x40\x00\xff\x2f\x00' >>tone.mid

# Files no player can use: nothing at all, and noise.
: >empty.mp3
ff -f lavfi -i "anoisesrc=seed=7:sample_rate=8000:duration=0.5" -f u8 -ac 1 random.mpg
