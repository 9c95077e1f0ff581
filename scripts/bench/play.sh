#!/usr/bin/env bash
# play.sh TMP: CPU and resident memory playing a 640x480 MPEG-1 file with sound, this
# program (clicked in its media list), mpv and VLC.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "-- playing a 640x480 MPEG-1 file with sound ($runs x 10 s)" >&2
clip=$tmp/clip/clip.mpg
mkdir -p "$tmp/clip"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=640x480:rate=25:duration=40" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=40" -c:v mpeg1video -b:v 2M \
  -c:a mp2 -b:a 192k -f mpeg "$clip"
chmod -R a+rX "$tmp/clip"
for run in $(seq "$runs"); do
  start_program "$tmp/clip"
  if wait_mapped 10; then
    sleep 1
    xdotool mousemove 36 334 click 1  # the first row of the media list, window (60, 360)
    xdotool mousemove 512 700
    sleep 3
    rec "play_cpu_$run" "$(cpu_pct "$prog_pid" 10)"
    rec "play_rss_kb_$run" "$(rss_kb "$prog_pid")"
  fi
  stop_program
  start_ref "${mpv_window[@]}" "$clip"
  sleep 4
  rec "mpv_play_cpu_$run" "$(cpu_pct "$(ref_player)" 10)"
  rec "mpv_play_rss_kb_$run" "$(rss_kb "$(ref_player)")"
  stop_ref
  if [ ${#vlc_cmd[@]} -gt 0 ]; then
    start_ref "${vlc_cmd[@]}" --no-video-title-show "$clip"
    sleep 4
    rec "vlc_play_cpu_$run" "$(cpu_pct "$(ref_player)" 10)"
    rec "vlc_play_rss_kb_$run" "$(rss_kb "$(ref_player)")"
    stop_ref
  fi
done
