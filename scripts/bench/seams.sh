#!/usr/bin/env bash
# seams.sh TMP: three short video clips played one after the other (scripts/bench/
# seam_clips.sh), the program's "Play All Folder" beside mpv's play list with gapless
# sound; the picture and the sink's sound recorded together and read by seams.py: the
# longest silence at a switch, the frames never shown, and how far apart picture and sound
# switch (against the same clip's own mark).
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$bench_dir/seam_clips.sh"
trap end_started EXIT

dir=$tmp/seams
mkdir -p "$dir/mpdata"
seam_clips "$dir" || {
  echo "-- seams: ffmpeg could not make the clips" >&2
  exit 1
}
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=black:size=320x240:rate=25:duration=1" \
  -f lavfi -i "anullsrc=r=48000:cl=mono:d=1" -c:v mpeg1video -c:a mp2 -f mpeg "$dir/black.mpg"
for n in $(seq 8); do printf 'off\r\n' >"$dir/mpdata/check$n.set"; done
printf 'on\r\n' >"$dir/mpdata/check1.set"
printf 'on\r\n' >"$dir/mpdata/check7.set"

# figures WHO RUN MKV: the recording's figures as WHO_seam_*_RUN.
figures() {
  local r
  r=$(python3 "$bench_dir/seams.py" "$3" 3 "$seam_frames") || return 0
  echo "$1 run $2: $(echo "$r" | grep -v '^seen=' | tr '\n' ' ')" >>"$tmp/seams.log"
  get() { echo "$r" | sed -n "s/^$1=//p"; }
  rec "$1_seam_gap_ms_$2" "$(get longest_gap_ms)"
  local missing
  missing=$(get missing_at_switches)
  rec "$1_seam_missing_$2" "$(echo "$missing" | awk -F, '{ print ($0 == "") ? 0 : NF }')"
  [ "$(get worst_offset_ms)" = none ] || rec "$1_seam_apart_ms_$2" "$(get worst_offset_ms)"
}

echo "-- three video clips one after the other ($runs runs, the program and mpv)" >&2
for run in $(seq "$runs"); do
  # The program: its picture area (the window's origin is at (-24, -26)).
  start_program "$dir"
  if wait_mapped 20; then
    sleep 1
    seam_record 12 232 166 513 395 "$tmp/seam.mkv"
    xdotool mousemove 20 526 click 1  # "Play All Folder" at window (24, 544)
    wait "$seam_recorder" || true
    figures program "$run" "$tmp/seam.mkv"
  fi
  stop_program
  # mpv: its window, of the pictures' own size, at the screen's corner; a second of black
  # and silence first, so that its window is up before the first clip.
  seam_record 12 0 0 320 240 "$tmp/seam.mkv"
  start_ref mpv --no-config --really-quiet --gapless-audio=yes --vo=x11 --ao=pulse \
    --no-border --geometry=320x240+0+0 "$dir/black.mpg" "$dir/s1.mpg" "$dir/s2.mov" \
    "$dir/s3.mpg"
  wait "$seam_recorder" || true
  stop_ref
  figures mpv "$run" "$tmp/seam.mkv"
done
