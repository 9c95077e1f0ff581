#!/usr/bin/env bash
# The real program holds the screensaver off while a video plays, in the main window and
# then in the enlarged one, with no input for longer than the X server's shortest
# screensaver timeout: the desktop's service holds it and the X idle time stays short.
# When the queue has played out, the hold is let go.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/bus-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
start_bus
start_screensaver
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=20" \
  -f lavfi -i "testsrc=size=64x48:rate=25:duration=20" -c:v mpeg1video -b:v 200k \
  -c:a mp2 -b:a 64k -ac 1 -f mpeg clip.mpg
idle() { python3 "$PLAYER_SOURCE_DIR/scripts/x-idle.py"; }

open_program
wait_for 10 mpris_get PlaybackStatus >/dev/null || fail "no $mpris_name on the bus"
xdotool mousemove 20 526 click 1  # "Play All Folder": a queue of the one clip
wait_status Playing "Play All Folder"
wait_for 10 holds 1 || fail "the screensaver is not held off while the video plays"

at 830 264  # Triple Size Display
xdotool click 1
form3=$(wait_window '^Form3$' 10) || fail "Form3 did not open"
# No input from now on, for longer than ten seconds.
sleep 11.5
shown=$(idle)
echo "X idle time after 11.5 s without input: $shown ms"
[ "$shown" -lt 10000 ] || fail "the X idle time grew to $shown ms while the video played"
holds 1 || fail "the hold was let go while the enlarged window played"
[ "$(grep -c '^Inhibit ' "$work/saver.log")" -eq 1 ] || fail "the hold was let go on the way"

xdotool windowfocus --sync "$form3" 2>/dev/null || true
xdotool key Escape
# The main window plays the rest of the clip; at its end the queue has played out.
wait_for 15 status_is Stopped || fail "the status after the queue's end is $(mpris_get PlaybackStatus)"
wait_for 5 holds 0 || fail "the screensaver is still held off after the queue's end"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "screensaver test passed"
