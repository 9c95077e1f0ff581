#!/usr/bin/env bash
# The real program, engine and sound server: play a file from the media list, Stop, and
# click the same file again (it is still the selected one): the sound comes back.
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "sine=frequency=440:sample_rate=44100:duration=20" -c:a libmp3lame -b:a 64k -ac 2 "a.mp3"

pactl set-sink-volume a 65536
open_program

# heard: true when the default sink carries sound within a few seconds.
heard() {
  local level
  for _ in 1 2 3 4; do
    level=$(monitor_level a 1)
    awk -v l="$level" 'BEGIN { exit !(l > 0.01) }' && return 0
  done
  return 1
}
# silent: true when a second recorded from the default sink holds no sound.
silent() {
  awk -v l="$(monitor_level a 1)" 'BEGIN { exit !(l <= 0.01) }'
}

click 60 360  # a.mp3, the first row of the media list
heard || fail "the file is not heard after the first click"
click 830 512  # Stop
wait_for 5 silent || fail "still heard after Stop"
heard && fail "heard again after Stop"
click 60 360
heard || fail "the file is not heard after clicking it again"
echo "click again test passed"
