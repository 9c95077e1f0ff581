#!/usr/bin/env bash
# The real program under a large sound-server latency: four one-second tones of their own
# pitch, "Play All Folder", recorded from the sink's monitor by a recorder at its default
# latency (the null sink then runs in blocks of about two seconds). The start of play is
# where sound was lost: the first tone must be heard in full, and every tone at all.
# It runs on a sound server of its own, fresh, so that no earlier client has moved the
# sink's timing; with HEARD_AFTER_CLIENT=1 other clients play and record on it first, as
# on a desktop where the server has been in use before the program starts.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"
[ "${2:-}" = fresh ] || exec "$PLAYER_SOURCE_DIR/scripts/with-pulse.sh" bash "$0" inside fresh
analyse=$PLAYER_BINARY_DIR/heard_analyse
[ -x "$analyse" ] || fail "no $analyse"

enter_work
# Tone i has the pitch the analyser expects: 400 Hz + 200 Hz per tone.
for i in 1 2 3 4; do
  sox -n -r 44100 -c 2 -b 16 "tone$i.wav" synth 1 sine $((200 + 200 * i)) gain -10
done
mkdir -p mpdata
for n in 1 2 3 5 6 7 8; do printf 'off\r\n' >"mpdata/check$n.set"; done
printf 'on\r\n' >mpdata/check4.set

if [ "${HEARD_AFTER_CLIENT:-0}" = 1 ]; then
  # Far below a tenth of the tones, so that if the recording catches it, it counts as
  # silence and cannot stand in for a lost start of the first tone.
  sox -n -r 44100 -c 2 -b 16 click.wav synth 0.2 sine 3000 gain -40
  paplay -d a click.wav || fail "paplay could not play on the server"
  timeout 1 parec -d a.monitor >/dev/null || true
fi
start_program
wait_window '^Form1$' 20 >/dev/null || fail "the window did not open"
sleep 1
parec -d a.monitor --format=s16le --rate=44100 --channels=2 >"$work/heard.raw" &
rec=$!
sleep 1
# "Play All Folder", drawn at window (24, 544); the window's origin is at (-24, -26).
xdotool mousemove 20 526 click 1
sleep 7
kill "$rec"
wait "$rec" 2>/dev/null || true

result=$("$analyse" "$work/heard.raw" 44100 4)
echo "$result" | tr '\n' ' '
echo
get() { echo "$result" | sed -n "s/^$1=//p"; }
first=$(get tone_1_ms)
# The server's null sink renders far ahead under this recorder, and a new stream's start
# falls behind what it has rendered: paplay loses about 800 ms of the first tone here, the
# program up to 30 ms. Its own faults (a stream un-corked before its data, a clock that
# skips samples) cost far more.
[ "${first:-0}" -ge 970 ] || fail "the first tone was cut to ${first:-0} ms"
for i in 2 3 4; do
  ms=$(get "tone_${i}_ms")
  [ "${ms:-0}" -ge 500 ] || fail "tone $i was heard for ${ms:-0} ms"
done
echo "heard in full test passed"
