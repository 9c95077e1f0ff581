#!/usr/bin/env bash
# The real program: "Play All Folder" over three short video clips at 50 frames a second
# (MPEG-1 with MPEG audio, H.264 with AAC, MPEG-1 again), each with a tone of its own and
# its frame numbers drawn in its picture (scripts/bench/seam_clips.sh). The first switch
# goes to decoders the engine has not used yet, with only 60 ms of pictures queued ahead.
# The screen's picture area and the sink's sound are recorded together, and at each switch
# from one clip to the next:
# - the sound goes on without a silence over 5 ms,
# - every frame of both clips is shown, in order, the last ones of the first included,
# - the next clip's first picture comes within one frame of its first sound, as measured
#   against a mark in the middle of the same clip (the two recorders' clocks differ).
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
rec=${PLAYER_BINARY_DIR:-$work}/seamless-videos.mkv  # kept to look at
seam_rate=50
source "$PLAYER_SOURCE_DIR/scripts/bench/seam_clips.sh"
seam_clips . || fail "ffmpeg could not make the clips"

mkdir -p mpdata
for n in $(seq 8); do printf 'off\r\n' >"mpdata/check$n.set"; done
printf 'on\r\n' >mpdata/check1.set
printf 'on\r\n' >mpdata/check7.set
open_program

seam_record 8 "$(sx 256)" "$(sy 192)" 513 395 "$rec"
click 44 552  # "Play All Folder"
wait "$seam_recorder" || true
[ -s "$rec" ] || fail "nothing was recorded"
result=$(python3 "$PLAYER_SOURCE_DIR/scripts/bench/seams.py" "$rec" 3 "$seam_frames")
echo "$result"
get() { echo "$result" | sed -n "s/^$1=//p"; }
[ -z "$(get missing)" ] || fail "frames never shown: $(get missing)"
[ -z "$(get jumps)" ] || fail "frames out of order: $(get jumps)"
[ "$(get gaps_over_5ms)" = 0 ] || fail "silences over 5 ms: $(get gap | tr '\n' ' ')"
worst=$(get worst_offset_ms)
# One frame of the clip (20 ms), and the recorder's own grain of one of its images (17 ms).
[ "$worst" != none ] && [ "$worst" -le 37 ] ||
  fail "picture and sound switched $worst ms apart: $(echo "$result" | grep -E '^(switch|mark|apart)_' | tr '\n' ' ')"
echo "seamless videos test passed"
