#!/usr/bin/env bash
# The real program with no sound output at all (no sound server, no sound card): it says
# so once on standard error; in the player's area only while there is no picture to see
# (a sound file) or for the first seconds of a video, whose whole picture is then seen.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
# A flat blue 320x240 picture: any other ink over it is the note.
ff -f lavfi -i "color=c=0x3060c0:size=320x240:rate=25:duration=15" \
  -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=15" \
  -c:v mpeg1video -b:v 800k -c:a mp2 -b:a 64k -ac 1 -f mpeg "b picture.mpg"
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=15" -c:a libmp3lame -b:a 64k \
  "a tone.mp3"
# No server at the socket, and an ALSA set-up that names no device.
export PULSE_SERVER=unix:$work/no-server
: >"$work/alsa.conf"
export ALSA_CONFIG_PATH=$work/alsa.conf
open_program
xdotool mousemove 500 700

area=("$(sx 256)" "$(sy 192)" 513 395)
# The picture, centred in the area.
picture=("$(sx $((256 + (513 - 320) / 2)))" "$(sy $((192 + (395 - 240) / 2)))" 320 240)
# region_white FILE X Y W H: true when the region holds (near) white ink.
region_white() {
  local max
  max=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 20% -fill black +opaque white \
    -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$max" 'BEGIN { exit !(m > 0.2) }'
}
# all_blue FILE X Y W H: true when every pixel of the region is the picture's blue.
all_blue() {
  local max
  max=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 12% -fill black -opaque '#3060c0' \
    -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$max" 'BEGIN { exit !(m < 0.05) }'
}
out=${PLAYER_BINARY_DIR:-$work}

# A sound file: nothing else to see, so the note stays.
at 60 360
xdotool click 1
xdotool mousemove 500 700
sleep 5
import -window root "$out/no-sound-mp3.png"
region_white "$out/no-sound-mp3.png" "${area[@]}" ||
  fail "no note in the player's area while a sound file plays without sound"

# A video: the note over its first moments, then the whole picture.
at 60 376
xdotool click 1
xdotool mousemove 500 700
sleep 1
import -window root "$out/no-sound-mpg-start.png"
region_white "$out/no-sound-mpg-start.png" "${area[@]}" ||
  fail "no note at the start of a video played without sound"
sleep 4.5
import -window root "$out/no-sound-mpg.png"
all_blue "$out/no-sound-mpg.png" "${picture[@]}" ||
  fail "the video's picture is not seen whole 5 s after its start"
if region_white "$out/no-sound-mpg.png" "${area[@]}"; then
  fail "the note still covers the player's area 5 s after the video started"
fi

said=$(grep -c "No sound output" "$work/out.log" || true)
[ "$said" -eq 1 ] || fail "standard error says it $said times, not once"
kill -0 "$pid" || fail "the program ended"
echo "no sound picture test passed"
