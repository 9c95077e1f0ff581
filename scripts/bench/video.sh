#!/usr/bin/env bash
# video.sh TMP: a 1080p30 H.264 file (TMP/hdclip/clip.mov) at the default size and at
# Triple Size, and a 720p30 VP9 file (TMP/vp9clip/clip.mov) at the default size, each
# player on two cores: CPU, resident memory, threads, and the distinct frames a second
# that reach the screen (recorded on two other cores); and the CPU at the default size
# while another window covers the picture. mpv and VLC in a window of the same size and
# place.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The player's area at each size: WxH+X+Y.
default_geo=513x395+232+166
triple_geo=929x545+48+104
cpu_secs=10

# A plain window over the whole screen, as another program maximised, while CMD runs:
# covered CMD... The window manager-less screen maps it on top, where it was asked.
covered() {
  xmessage -geometry 1024x768+0+0 -buttons "" " " >>"$tmp/ref.log" 2>&1 &
  local cover=$!
  wait_cover || true
  "$@"
  end_pid "$cover"
}
wait_cover() {
  local i
  for i in $(seq 50); do
    xdotool search --onlyvisible --class Xmessage >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
threads() { awk '/^Threads:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }
# rss_parts PREFIX PID: the resident memory in its three kinds, in kB: anonymous (heaps,
# pictures, stacks), file-backed (the libraries' pages) and shared (the X server's window
# surfaces), as PREFIX_rss_anon_kb_$run and so on.
rss_parts() {
  local kind key
  for kind in Anon:anon File:file Shmem:shmem; do
    key=${kind#*:}
    rec "$1_rss_${key}_kb_$run" "$(awk -v k="Rss${kind%%:*}:" '$1 == k { print $2 }' "/proc/$2/status" 2>/dev/null || true)"
  done
}

# ref_rows NAME AT GEO FILE CMD...: one reference player's figures, CMD started with the
# file last, in a window of GEO; KEY prefix NAME_AT (AT "hd_default" also measures it
# covered).
ref_rows() {
  local name=$1 at=$2 geo=$3 file=$4 gw gh gx gy p
  shift 4
  IFS='x+' read -r gw gh gx gy <<<"$geo"
  start_ref "${two_cores[@]}" "$@" "$file"
  sleep 4
  p=$(ref_player)
  rec "${name}_${at}_cpu_$run" "$(cpu_pct "$p" "$cpu_secs")"
  rec "${name}_${at}_rss_kb_$run" "$(rss_kb "$p")"
  rec "${name}_${at}_threads_$run" "$(threads "$p")"
  [ "$at" != hd_triple ] || rss_parts "${name}_${at}" "$p"
  if [ "$at" != vp9_default ]; then
    rec "${name}_${at}_fps_$run" "$(distinct_fps "$gx" "$gy" "$gw" "$gh" 8)"
  fi
  if [ "$at" = hd_default ]; then
    rec "${name}_hd_covered_cpu_$run" "$(covered cpu_pct "$p" "$cpu_secs")"
  fi
  stop_ref
}

echo "-- HD files: 1080p30 H.264 at the default size, covered and at Triple Size; 720p30 VP9; on two cores ($runs runs)" >&2
hd=$tmp/hdclip/clip.mov
vp9=$tmp/vp9clip/clip.mov
for run in $(seq "$runs"); do
  pin=("${two_cores[@]}")
  start_program "$tmp/hdclip"
  pin=()
  if wait_mapped 10; then
    sleep 1
    xdotool mousemove 36 334 click 1  # the first row of the media list
    xdotool mousemove 512 700
    sleep 3
    rec "hd_default_cpu_$run" "$(cpu_pct "$prog_pid" "$cpu_secs")"
    rec "hd_default_rss_kb_$run" "$(rss_kb "$prog_pid")"
    rec "hd_default_threads_$run" "$(threads "$prog_pid")"
    rec "hd_default_fps_$run" "$(distinct_fps 232 166 513 395 8)"
    rec "hd_covered_cpu_$run" "$(covered cpu_pct "$prog_pid" "$cpu_secs")"
    # The file again from its start: the clip lasts 40 s.
    xdotool mousemove 36 334 click 1
    xdotool mousemove 512 700
    sleep 2
    xdotool mousemove 806 238 click 1  # "Triple Size Display", window (830, 264)
    xdotool mousemove 1000 760
    sleep 3
    f3=$(xdotool search --onlyvisible --name '^Form3$' 2>/dev/null | head -n 1) || true
    if [ -n "$f3" ]; then
      read -r x y _ _ <<<"$(window_geometry "$f3")"
      rec "hd_triple_cpu_$run" "$(cpu_pct "$prog_pid" "$cpu_secs")"
      rec "hd_triple_rss_kb_$run" "$(rss_kb "$prog_pid")"
      rss_parts hd_triple "$prog_pid"
      rec "hd_triple_fps_$run" "$(distinct_fps $((x + 48)) $((y + 104)) 929 545 8)"
    fi
  fi
  stop_program
  pin=("${two_cores[@]}")
  start_program "$tmp/vp9clip"
  pin=()
  if wait_mapped 10; then
    sleep 1
    xdotool mousemove 36 334 click 1
    xdotool mousemove 512 700
    sleep 3
    rec "vp9_default_cpu_$run" "$(cpu_pct "$prog_pid" "$cpu_secs")"
    rec "vp9_default_rss_kb_$run" "$(rss_kb "$prog_pid")"
    rec "vp9_default_threads_$run" "$(threads "$prog_pid")"
  fi
  stop_program

  mpv=(mpv --no-config --really-quiet --vo=x11 --ao=pulse)
  ref_rows mpv hd_default "$default_geo" "$hd" "${mpv[@]}" --geometry="$default_geo"
  ref_rows mpv hd_triple "$triple_geo" "$hd" "${mpv[@]}" --geometry="$triple_geo"
  ref_rows mpv vp9_default "$default_geo" "$vp9" "${mpv[@]}" --geometry="$default_geo"
  if [ ${#vlc_cmd[@]} -gt 0 ]; then
    for at in hd_default:$default_geo hd_triple:$triple_geo vp9_default:$default_geo; do
      IFS='x+' read -r gw gh gx gy <<<"${at#*:}"
      file=$hd
      [ "${at%%:*}" != vp9_default ] || file=$vp9
      ref_rows vlc "${at%%:*}" "${at#*:}" "$file" "${vlc_cmd[@]}" --no-video-title-show \
        --no-autoscale --width="$gw" --height="$gh" --video-x="$gx" --video-y="$gy"
    done
  fi
done
