#!/usr/bin/env bash
# The real program, engine and sound server: a click on an mp3 in the media list plays
# it into the default sink and names it on the now-playing and mode lines; a click on an
# mpg shows moving pictures in the player's area. The screenshots stay in the build
# folder for a person to look at.
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
out=${PLAYER_BINARY_DIR:-$work}

# Five seconds of tone and of moving picture: long enough to be heard and seen while the
# test looks, whatever the start-up takes.
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=5" -c:a libmp3lame -b:a 64k \
  -ac 2 "a tone.mp3"
ff -f lavfi -i "testsrc=size=64x48:rate=25:duration=5" \
  -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=5" \
  -c:v mpeg1video -b:v 64k -c:a mp2 -b:a 64k -ac 1 -f mpeg "b clip.mpg"

pactl set-sink-volume a 65536
open_program


import -window root "$work/before.png"
if region_lit "$work/before.png" "$(sx 128)" "$(sy 16)" 851 17; then
  fail "the now-playing line shows something before anything played"
fi

# Media list rows are about 16 pixels high; the files are listed by name.
click 60 360
level=0
for _ in 1 2 3 4; do
  level=$(monitor_level a 1)
  awk -v l="$level" 'BEGIN { exit !(l > 0.01) }' && break
done
awk -v l="$level" 'BEGIN { exit !(l > 0.01) }' ||
  fail "the mp3 is not heard on the default sink (RMS $level)"
echo "mp3 heard on sink a, RMS $level"

import -window root "$out/play-file-mp3.png"
region_lit "$out/play-file-mp3.png" "$(sx 128)" "$(sy 16)" 851 17 || fail "no now-playing line"
region_lit "$out/play-file-mp3.png" "$(sx 760)" "$(sy 112)" 213 17 || fail "no mode line"
# A sound file shows no picture.
if region_lit "$out/play-file-mp3.png" "$(sx 256)" "$(sy 192)" 513 395; then
  fail "the player's area is not black while an mp3 plays"
fi

click 60 376
wait_moving "$out/play-file-mpg" "$(sx 256)" "$(sy 192)" 513 395 10 ||
  fail "no moving picture in the player's area"
region_lit "$out/play-file-mpg-2.png" "$(sx 128)" "$(sy 16)" 851 17 || fail "no now-playing line"
cmp -s <(convert "$out/play-file-mp3.png" -crop "851x17+$(sx 128)+$(sy 16)" +repage rgb:-) \
  <(convert "$out/play-file-mpg-2.png" -crop "851x17+$(sx 128)+$(sy 16)" +repage rgb:-) &&
  fail "the now-playing line did not change for the mpg"
echo "play file test passed"
