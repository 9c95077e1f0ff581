#!/usr/bin/env bash
# The real program, engine and sound server: a ten-hour WAV (6 GB, sparse: a tone at its
# start, silence after) whose header sizes a recorder could not fill in is heard within
# 2 s of its click in the media list, and no thread of the program spins while it plays.
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
mkdir -p mpdata
printf 'on\r\n' >mpdata/check4.set

# A 44-byte PCM header (44.1 kHz, stereo, 16 bit) whose RIFF and data sizes are the
# placeholder 0xFFFFFFFF, 3 s of tone, then silence to ten hours.
{
  printf 'RIFF\xff\xff\xff\xffWAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0'
  printf 'data\xff\xff\xff\xff'
  sox -n -r 44100 -c 2 -b 16 -e signed -t raw - synth 3 sine 440 gain -6
} >"ten hours.wav"
truncate -s $((44 + 36000 * 176400)) "ten hours.wav"
[ "$(du -k "ten hours.wav" | cut -f1)" -lt 10240 ] || fail "the ten-hour file is not sparse here"

pactl set-sink-volume a 65536
open_program

# The onset of sound in a recording of the monitor, counted from the click: the bytes
# recorded by then say when it came.
parec -d a.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=2 >"$work/heard.raw" &
rec=$!
recording() { [ "$(stat -c %s "$work/heard.raw")" -gt 17640 ]; }
wait_for 10 recording || fail "the monitor cannot be recorded"
at_click=$(stat -c %s "$work/heard.raw")
click 60 360
sleep 3
kill "$rec"
wait "$rec" 2>/dev/null || true
raw=(-t raw -r 44100 -e signed -b 16 -c 2)
length() { sox "${raw[@]}" "$1" -n stat 2>&1 | awk '/^Length \(seconds\):/ { print $3 }'; }
sox "${raw[@]}" "$work/heard.raw" "${raw[@]}" "$work/sound.raw" silence 1 0.01 2%
all=$(length "$work/heard.raw")
after=$(length "$work/sound.raw")
onset=$(awk -v a="$all" -v b="$after" -v c="$at_click" 'BEGIN { printf "%.2f\n", a - b - c / 176400 }')
echo "recorded $all s; the tone heard $onset s after the click"
awk -v b="$after" 'BEGIN { exit !(b > 0.1) }' || fail "nothing heard within 3 s of the click"
awk -v o="$onset" 'BEGIN { exit !(o < 2) }' || fail "the tone came $onset s after the click"

# Each thread's CPU time over a second, while the silence plays.
declare -A ticks
for task in /proc/"$pid"/task/*; do ticks[$task]=$(awk '{ print $14 + $15 }' "$task/stat"); done
sleep 1
hz=$(getconf CLK_TCK)
for task in /proc/"$pid"/task/*; do
  [ -n "${ticks[$task]:-}" ] || continue
  used=$(($(awk '{ print $14 + $15 }' "$task/stat") - ticks[$task]))
  [ "$used" -lt $((hz / 2)) ] || fail "thread $(cat "$task/comm") used $used of $hz ticks in 1 s"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "long wav test passed"
