#!/usr/bin/env bash
# The real program, engine and sound server: play a file from the media list, Stop, and
# click the same file again (it is still the selected one): the sound comes back.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/pulse-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"
[ -n "${PULSE_SERVER:-}" ] || fail "no private sound server: run under scripts/with-pulse.sh"

enter_work
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "sine=frequency=440:sample_rate=44100:duration=20" -c:a libmp3lame -b:a 64k -ac 2 "a.mp3"

pactl set-sink-volume a 65536
start_program
wait_window '^Form1$' 20 >/dev/null || fail "the window did not open"
sleep 1

# Screen position of a window point: the window's origin is at (-24, -26).
click() { xdotool mousemove $(($1 - 24)) $(($2 - 26)); xdotool click 1; }

# heard: true when the default sink carries sound within a few seconds.
heard() {
  local level
  for _ in 1 2 3 4; do
    level=$(monitor_level a 1)
    awk -v l="$level" 'BEGIN { exit !(l > 0.01) }' && return 0
  done
  return 1
}

click 60 360  # a.mp3, the first row of the media list
heard || fail "the file is not heard after the first click"
click 830 512  # Stop
sleep 0.5
heard && fail "still heard after Stop"
click 60 360
heard || fail "the file is not heard after clicking it again"
echo "click again test passed"
