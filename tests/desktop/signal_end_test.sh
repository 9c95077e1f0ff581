#!/usr/bin/env bash
# The real program on a private session bus, playing a video with the screensaver held
# off: SIGTERM (a session's logout, `kill`), SIGINT (Ctrl+C) and SIGHUP (its terminal
# closed) each end it as "End" does: the hold is let go before it ends, and it ends with
# status 0. A program started with SIGHUP ignored (nohup) keeps running on SIGHUP.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/bus-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
start_bus
start_screensaver
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=30" \
  -f lavfi -i "testsrc=size=64x48:rate=25:duration=30" -c:v mpeg1video -b:v 200k \
  -c:a mp2 -b:a 64k -ac 1 -f mpeg clip.mpg
# A background job of a script starts with SIGINT ignored; a terminal's program does not.
real_exe=$PLAYER_EXE
cat >"$work/launch" <<LAUNCH
#!/bin/sh
exec env --default-signal=INT,HUP,TERM \${IGNORED:+--ignore-signal=\$IGNORED} "$real_exe" "\$@"
LAUNCH
chmod +x "$work/launch"
PLAYER_EXE=$work/launch

playing_held() {
  open_program
  wait_for 10 mpris_get PlaybackStatus >/dev/null || fail "no $mpris_name on the bus"
  xdotool mousemove 20 526 click 1  # "Play All Folder": a queue of the one clip
  wait_status Playing "Play All Folder"
  wait_for 10 holds 1 || fail "the screensaver is not held off while the video plays"
}

for sig in TERM INT HUP; do
  playing_held
  kill -"$sig" "$pid"
  wait_exit "$pid" 10 || fail "SIG$sig did not end the program"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "after SIG$sig the program ended with status $status"
  holds 0 || fail "after SIG$sig the screensaver is still held off"
  grep -q "^UnInhibit " "$work/saver.log" || fail "no UnInhibit after SIG$sig"
  echo "SIG$sig: the hold let go, status 0"
done

export IGNORED=HUP
playing_held
kill -HUP "$pid"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "SIGHUP ended a program started with it ignored"
status_is Playing || fail "SIGHUP ignored stopped the video"
kill -TERM "$pid"
wait_exit "$pid" 10 || fail "SIGTERM did not end the program started with SIGHUP ignored"
holds 0 || fail "the screensaver is still held off"
echo "signal end test passed"
