#!/usr/bin/env bash
# video.sh TMP: a 1080p30 H.264 file (TMP/hdclip/clip.mov) at the default size and at
# Triple Size, each player on two cores: resident memory, and the distinct frames a
# second that reach the screen (recorded on two other cores). mpv and VLC in a window of
# the same size and place.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "-- a 1080p30 H.264 file at the default size and at Triple Size, on two cores ($runs runs)" >&2
hd=$tmp/hdclip/clip.mov
for run in $(seq "$runs"); do
  pin=("${two_cores[@]}")
  start_program "$tmp/hdclip"
  pin=()
  if wait_mapped 10; then
    sleep 1
    xdotool mousemove 36 334 click 1  # the first row of the media list
    xdotool mousemove 512 700
    sleep 3
    rec "hd_default_rss_kb_$run" "$(rss_kb "$prog_pid")"
    rec "hd_default_fps_$run" "$(distinct_fps 232 166 513 395 8)"
    xdotool mousemove 806 238 click 1  # "Triple Size Display", window (830, 264)
    xdotool mousemove 1000 760
    sleep 3
    f3=$(xdotool search --onlyvisible --name '^Form3$' 2>/dev/null | head -n 1) || true
    if [ -n "$f3" ]; then
      read -r x y _ _ <<<"$(window_geometry "$f3")"
      rec "hd_triple_rss_kb_$run" "$(rss_kb "$prog_pid")"
      rec "hd_triple_fps_$run" "$(distinct_fps $((x + 48)) $((y + 104)) 929 545 8)"
    fi
  fi
  stop_program
  # The player's area at each size: WxH+X+Y.
  for geo in default:513x395+232+166 triple:929x545+48+104; do
    at=${geo%%:*}
    IFS='x+' read -r gw gh gx gy <<<"${geo#*:}"
    start_ref "${two_cores[@]}" mpv --no-config --really-quiet --vo=x11 --ao=pulse \
      --geometry="${geo#*:}" "$hd"
    sleep 4
    rec "mpv_hd_${at}_rss_kb_$run" "$(rss_kb "$(ref_player)")"
    rec "mpv_hd_${at}_fps_$run" "$(distinct_fps "$gx" "$gy" "$gw" "$gh" 8)"
    stop_ref
    if [ ${#vlc_cmd[@]} -gt 0 ]; then
      start_ref "${two_cores[@]}" "${vlc_cmd[@]}" --no-video-title-show --no-autoscale \
        --width="$gw" --height="$gh" --video-x="$gx" --video-y="$gy" "$hd"
      sleep 4
      rec "vlc_hd_${at}_rss_kb_$run" "$(rss_kb "$(ref_player)")"
      rec "vlc_hd_${at}_fps_$run" "$(distinct_fps "$gx" "$gy" "$gw" "$gh" 8)"
      stop_ref
    fi
  done
done
