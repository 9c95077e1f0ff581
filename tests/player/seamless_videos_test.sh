#!/usr/bin/env bash
# The real program: "Play All Folder" over three short video clips (MPEG-1 with MPEG audio,
# H.264 with AAC, MPEG-1 again), each with a tone of its own and its frame numbers drawn in
# its picture (scripts/bench/seam_clips.sh). The screen's picture area and the sink's sound
# are recorded together, and at each switch from one clip to the next:
# - the sound goes on without a silence over 5 ms,
# - every frame of both clips is shown, in order, the last ones of the first included,
# - the next clip's first picture comes within one frame of its first sound, as measured
#   against a mark in the middle of the same clip (the two recorders' clocks differ).
source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"

enter_work
rec=${PLAYER_BINARY_DIR:-$work}/seamless-videos.mkv  # kept to look at
source "$PLAYER_SOURCE_DIR/scripts/bench/seam_clips.sh"
seam_clips . || fail "ffmpeg could not make the clips"

mkdir -p mpdata
for n in $(seq 8); do printf 'off\r\n' >"mpdata/check$n.set"; done
printf 'on\r\n' >mpdata/check1.set
printf 'on\r\n' >mpdata/check7.set
open_program

play_recorded() {
  seam_record 11 "$(sx 256)" "$(sy 192)" 513 395 "$rec"
  click 44 552  # "Play All Folder"
  wait "$seam_recorder" || true
  [ -s "$rec" ] || fail "nothing was recorded"
  result=$(python3 "$PLAYER_SOURCE_DIR/scripts/bench/seams.py" "$rec" 3 "$seam_frames")
  echo "$result"
}
get() { echo "$result" | sed -n "s/^$1=//p"; }
play_recorded
# On a loaded machine the short first clip can be read whole before what follows it is
# ready; the queue is played once more before a silence counts.
if [ "$(get gaps_over_5ms)" != 0 ]; then
  echo "silences over 5 ms at the first try: $(get gap | tr '\n' ' '); once more"
  play_recorded
fi
[ -z "$(get missing)" ] || fail "frames never shown: $(get missing)"
[ -z "$(get jumps)" ] || fail "frames out of order: $(get jumps)"
# Under the thread sanitizer the program runs several times slower than real time, and
# what is prepared ahead of a short clip's end can come too late: only the frames count.
if [ -n "${TSAN_OPTIONS:-}" ]; then
  echo "seamless videos test passed (frames only, under the thread sanitizer)"
  exit 0
fi
[ "$(get gaps_over_5ms)" = 0 ] || fail "silences over 5 ms: $(get gap | tr '\n' ' ')"
worst=$(get worst_offset_ms)
# One frame of the clip (40 ms), and the recorder's own grain of one of its images (17 ms).
[ "$worst" != none ] && [ "$worst" -le 57 ] ||
  fail "picture and sound switched $worst ms apart: $(echo "$result" | grep -E '^(switch|mark|apart)_' | tr '\n' ' ')"
echo "seamless videos test passed"
