#!/usr/bin/env bash
# The real program with no session bus, and with a bus that never answers: the window
# opens and plays as before, with one line on standard error, and End still closes it
# at once.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=20" \
  -f lavfi -i "testsrc=size=64x48:rate=25:duration=20" -c:v mpeg1video -b:v 200k \
  -c:a mp2 -b:a 64k -ac 1 -f mpeg clip.mpg
main_area=($((256 - 24)) $((192 - 26)) 513 395)

# A socket that takes the connection and then says nothing.
silent_bus() {
  python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(8)
held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$work/silent.sock" &
  silent_pid=$!
  wait_for 5 test -S "$work/silent.sock" || fail "no silent socket"
}

try() {
  local what=$1 address=$2
  export DBUS_SESSION_BUS_ADDRESS=$address
  open_program
  at 60 360
  xdotool click 1
  wait_moving "$work/$what" "${main_area[@]}" 10 || fail "$what: the clip does not play"
  # The window still answers: Pause holds the picture still.
  at 818 496
  xdotool click 1
  sleep 0.5
  if wait_moving "$work/$what-paused" "${main_area[@]}" 1; then fail "$what: Pause did not act"; fi
  at 818 528  # End
  xdotool click 1
  wait_exit "$pid" 5 || fail "$what: End did not close the program"
  pid=
  [ "$(grep -c 'session bus' "$work/out.log")" -eq 1 ] ||
    fail "$what: not one line about the bus: $(cat "$work/out.log")"
  echo "$what: $(grep 'session bus' "$work/out.log")"
}

try "no bus" "unix:path=$work/nothing-here"
silent_bus
trap 'kill "$silent_pid" 2>/dev/null; leave_work' EXIT
try "a silent bus" "unix:path=$work/silent.sock"
echo "no bus test passed"
