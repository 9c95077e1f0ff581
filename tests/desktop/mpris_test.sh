#!/usr/bin/env bash
# The real program on a private session bus: it offers the desktop's media controls,
# whose status follows clicks in the window, whose Pause, Play, Next and Stop do what the
# window's buttons do; while the enlarged window is open they report and drive its player
# and only one file is ever heard; a jump of the position is told; a song is named by its
# tags; and it holds the screensaver off while a video plays, not while paused, stopped
# or playing sound alone, and lets it go when it ends.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/bus-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/pulse-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"
[ -n "${PULSE_SERVER:-}" ] || fail "no private sound server: run under scripts/with-pulse.sh"

enter_work
start_bus
start_screensaver
watch_signals

# The working folder is the media list's folder: two videos and a song with tags, long
# enough to play on through the test.
clip() {
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=$2:sample_rate=32000:duration=30" \
    -f lavfi -i "testsrc=size=64x48:rate=25:duration=30" -c:v mpeg1video -b:v 200k \
    -c:a mp2 -b:a 64k -ac 1 -f mpeg "$1"
}
clip a.mpg 440
clip b.mpg 660
song_title="Évening Song"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=550:duration=30" \
  -metadata title="$song_title" -metadata artist="The Testers" -metadata album="Bus Tunes" c.mp3

open_program
wait_for 10 mpris_get PlaybackStatus >/dev/null || fail "no $mpris_name on the bus"
status_is Stopped || fail "before anything plays the status is $(mpris_get PlaybackStatus)"
identity=$(gdbus call --session -d "$mpris_name" -o "$mpris_path" \
  -m org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 Identity)
[ "$identity" = "(<'Channel Player'>,)" ] || fail "Identity is $identity"

# A second instance answers under a name of its own.
"$PLAYER_EXE" >"$work/second.log" 2>&1 &
second=$!
names() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.ListNames
}
second_named() { names | grep -qF "'$mpris_name.instance$second'"; }
wait_for 10 second_named ||
  fail "no name for the second instance: $(names)"
kill "$second"
wait_exit "$second" 10 || fail "the second instance did not end"
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Form1$' | sed -n 2p | grep -q ." ||
  fail "the second window stayed"


# A file of the media list, clicked in the window.
click 60 360
wait_status Playing "a.mpg clicked"
title_is a.mpg || fail "Metadata while a.mpg plays: $(mpris_get Metadata)"
mpris_get Metadata | grep -qF "'xesam:url': <'file://$work/a.mpg'>" ||
  fail "no url in $(mpris_get Metadata)"
mpris_get Metadata | grep -q "'mpris:trackid': <objectpath '/" || fail "no track id"
wait_for 10 holds 1 || fail "the screensaver is not held off while a video plays"
[ "$(mpris_get CanGoNext)" = "(<false>,)" ] || fail "CanGoNext outside a queue"

# Pause in the window, then Play and Pause over the bus.
click 818 496
wait_status Paused "Pause clicked"
wait_for 10 holds 0 || fail "the screensaver is still held off after Pause"
mpris Play
wait_status Playing "Play over the bus"
wait_for 10 holds 1 || fail "the screensaver is not held off again after Play"
mpris Pause
wait_status Paused "Pause over the bus"
mpris PlayPause
wait_status Playing "PlayPause over the bus"
grep -q '"PlaybackStatus"' "$work/signals.log" || fail "no PropertiesChanged for PlaybackStatus"
grep -A1 '"PlaybackStatus"' "$work/signals.log" | grep -q '"Paused"' ||
  fail "PropertiesChanged never told Paused"
length_told() { mpris_get Metadata | grep -qE "'mpris:length': <int64 (29|30)[0-9]{6}>"; }
wait_for 10 length_told ||
  fail "no length of 30 s in $(mpris_get Metadata)"

# The enlarged window: the media controls report its player and drive it, and never
# start the stood-by main player behind it.
playing_streams() { pactl list sink-inputs | grep -c 'Corked: no' || true; }
seeks=$(grep -c 'member=Seeked' "$work/signals.log" || true)
click 830 264  # Triple Size Display
wait_window '^Form3$' 10 >/dev/null || fail "Form3 did not open"
wait_status Playing "in the enlarged window"
wait_for 5 test "$(grep -c 'member=Seeked' "$work/signals.log")" -gt "$seeks" ||
  fail "no Seeked at the hand-over to the enlarged window"
mpris PlayPause
wait_status Paused "PlayPause in the enlarged window"
level=$(monitor_level a 1)
awk -v l="$level" 'BEGIN { exit !(l < 0.005) }' ||
  fail "PlayPause in the enlarged window left sound playing (level $level)"
mpris PlayPause
wait_status Playing "a second PlayPause in the enlarged window"
[ "$(mpris_get CanGoNext)" = "(<false>,)" ] || fail "CanGoNext in the enlarged window"
mpris Next
mpris Previous
sleep 1
[ "$(playing_streams)" -eq 1 ] ||
  fail "$(playing_streams) streams play with the enlarged window open: $(pactl list sink-inputs)"
title_is a.mpg || fail "Next or Previous in the enlarged window changed the file: $(mpris_get Metadata)"
seeks=$(grep -c 'member=Seeked' "$work/signals.log" || true)
xdotool key Escape
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Form3\$' >/dev/null 2>&1" ||
  fail "Esc did not close Form3"
wait_status Playing "back in the main window"
wait_for 5 test "$(grep -c 'member=Seeked' "$work/signals.log")" -gt "$seeks" ||
  fail "no Seeked at the hand-over back to the main window"
[ "$(playing_streams)" -eq 1 ] || fail "$(playing_streams) streams play after Esc"

# Volume is the slider's level, and setting it moves the slider as a drag does.
gdbus call --session -d "$mpris_name" -o "$mpris_path" -m org.freedesktop.DBus.Properties.Set \
  org.mpris.MediaPlayer2.Player Volume '<0.25>' >/dev/null || fail "Volume could not be set"
wait_for 5 test "$(sink_volume a)" = "16384 16384" || fail "Volume 0.25 set the sink to $(sink_volume a)"
[ "$(mpris_get Volume)" = "(<0.25000381475547417>,)" ] || fail "Volume reads $(mpris_get Volume)"

# "Play All Folder", then Next over the bus: the next file of the folder plays. From one
# video to the next the hold is kept.
released=$(grep -c '^UnInhibit ' "$work/saver.log" || true)
xdotool mousemove 20 526 click 1
wait_for 10 title_is a.mpg || fail "Play All Folder did not start a.mpg"
wait_for 10 test "$(mpris_get CanGoNext)" = "(<true>,)" || fail "CanGoNext is not offered in a queue"
mpris Next
wait_for 10 title_is b.mpg || fail "Next did not play b.mpg: $(mpris_get Metadata)"
wait_status Playing "after Next"
wait_for 10 holds 1 || fail "the screensaver is not held off while b.mpg plays"
[ "$(grep -c '^UnInhibit ' "$work/saver.log")" -eq "$released" ] ||
  fail "the hold was let go between two videos"
# Sound alone does not hold the screensaver off.
mpris Next
wait_for 10 title_is "$song_title" || fail "Next did not play c.mp3, or not by its title: $(mpris_get Metadata)"
mpris_get Metadata | grep -qF "'xesam:artist': <['The Testers']>" ||
  fail "no artist list in $(mpris_get Metadata)"
mpris_get Metadata | grep -qF "'xesam:album': <'Bus Tunes'>" || fail "no album in $(mpris_get Metadata)"
wait_status Playing "c.mp3"
wait_for 10 holds 0 || fail "the screensaver is held off while a song plays"
mpris Previous
wait_for 10 title_is b.mpg || fail "Previous did not play b.mpg: $(mpris_get Metadata)"
mpris_get Metadata | grep -qE "xesam:(artist|album)" && fail "the song's tags stayed: $(mpris_get Metadata)"
wait_for 10 holds 1 || fail "the screensaver is not held off after Previous"

# Stop in the window.
click 818 512
wait_status Stopped "Stop clicked"
wait_for 10 holds 0 || fail "the screensaver is still held off after Stop"
[ "$(mpris_get Metadata)" = "(<@a{sv} {}>,)" ] || fail "Metadata after Stop: $(mpris_get Metadata)"

# The program ends while a video plays: the hold goes with it.
click 60 360
wait_for 10 holds 1 || fail "the screensaver is not held off after a new file"
click 818 528  # End
wait_exit "$pid" 10 || fail "End did not close the program"
holds 0 || fail "the screensaver is still held off after the program ended"
echo "mpris test passed"
