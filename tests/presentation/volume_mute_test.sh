#!/usr/bin/env bash
# The real program against the private sound server: the "Audio Level" slider sets the
# default sink's volume, the same on both channels, and "Audio Mute" silences what the
# player sends to the sink and brings it back.
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
out=${PLAYER_BINARY_DIR:-$work}

ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=15" \
  -c:a libmp3lame -b:a 64k -ac 2 tone.mp3

# Server volume of a level: round(L * 65536 / 65535).
raw() { echo $((($1 * 65536 + 32767) / 65535)); }
# expect_volume RAW WHAT: both channels of sink a reach RAW within two seconds.
expect_volume() {
  local seen=""
  for _ in $(seq 20); do
    seen=$(sink_volume a)
    [ "$seen" = "$1 $1" ] && return 0
    sleep 0.1
  done
  fail "$2: sink a is at \"$seen\", expected \"$1 $1\""
}
loud() { awk -v l="$1" 'BEGIN { exit !(l > 0.01) }'; }
quiet() { awk -v l="$1" 'BEGIN { exit !(l < 0.0005) }'; }
# wait_level TEST: records one second at a time until TEST holds for the level, up to five
# times; prints the last level.
wait_level() {
  local level=0
  for _ in 1 2 3 4 5; do
    level=$(monitor_level a 1)
    "$1" "$level" && break
  done
  echo "$level"
}

pactl set-sink-volume a 32768
open_program

# Half volume is level 32768, slider value 0: the slider's start, so nothing is written.
expect_volume 32768 "at start-up"

slider_shown() {
  import -window root "$work/slider.png" &&
    region_lit "$work/slider.png" $((808 - 24)) $((352 - 26)) 161 12
}
click 820 344  # Audio Level
wait_for 5 slider_shown || fail "the slider did not show"

# A click on the track right of the thumb moves it one step.
click 955 358
expect_volume "$(raw 32769)" "one step up"
# Each step taken before the next click, which would otherwise come as a double click.
click 955 358
expect_volume "$(raw 32770)" "two steps up"
click 955 358
expect_volume "$(raw 32771)" "three steps up"

# The thumb dragged past the right end: slider 32767, level 65535, full volume.
at 888 358
xdotool mousedown 1
sleep 0.2
for x in 920 960 1000 1040; do at "$x" 358; sleep 0.05; done
xdotool mouseup 1
expect_volume "$(raw 65535)" "slider at its right end"
# And one step back, clicked on the track left of the thumb.
click 830 358
expect_volume "$(raw 65534)" "one step down from the end"
import -window root "$out/volume-slider.png"

click 60 360  # the mp3
level=$(wait_level loud)
loud "$level" || fail "the mp3 is not heard on the default sink (RMS $level)"
echo "playing: RMS $level"

mute_red() {
  import -window root "$out/volume-muted.png" &&
    region_red "$out/volume-muted.png" $((808 - 24)) $((320 - 26)) 85 17
}
click 830 328  # Audio Mute
wait_for 5 mute_red || fail "Audio Mute is not red while muted"
level=$(wait_level quiet)
quiet "$level" || fail "still heard after Audio Mute (RMS $level)"
echo "muted: RMS $level"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

click 830 328  # Audio Mute again
level=$(wait_level loud)
loud "$level" || fail "not heard again after the second Audio Mute (RMS $level)"
echo "unmuted: RMS $level"
# Mute leaves the device's volume alone.
expect_volume "$(raw 65534)" "after muting and unmuting"
echo "volume and mute test passed"
