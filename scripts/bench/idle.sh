#!/usr/bin/env bash
# idle.sh TMP: CPU at rest with the pointer still and while it moves (over the window and
# over the button labels), this program and mpv with no file; VLC's idle figure (without a
# file it opens no window); the program's resident memory after start.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "-- idle CPU, pointer still ($runs x 10 s)" >&2
work=$tmp/work
mkdir -p "$work"
for run in $(seq "$runs"); do
  start_program "$work"
  if wait_mapped 10; then
    xdotool mousemove 512 700 2>/dev/null || true
    sleep 3
    if [ "$run" = 1 ]; then rec rss_idle_program_kb "$(rss_kb "$prog_pid")"; fi
    rec "idle_cpu_$run" "$(cpu_pct "$prog_pid" 10)"
    rec "moving_cpu_$run" "$(cpu_pct "$prog_pid" 8 move_pointer 8)"
    rec "buttons_cpu_$run" "$(cpu_pct "$prog_pid" 8 move_pointer_over_buttons 8)"
  fi
  stop_program
  start_ref "${mpv_window[@]}" --idle=yes --force-window=yes
  if wait_ref_mapped 10; then
    xdotool mousemove 512 700 2>/dev/null || true
    sleep 3
    rec "mpv_idle_cpu_$run" "$(cpu_pct "$(ref_player)" 10)"
    rec "mpv_moving_cpu_$run" "$(cpu_pct "$(ref_player)" 8 move_pointer 8)"
    rec "mpv_buttons_cpu_$run" "$(cpu_pct "$(ref_player)" 8 move_pointer_over_buttons 8)"
  fi
  stop_ref
  if [ ${#vlc_cmd[@]} -gt 0 ]; then
    start_ref "${vlc_cmd[@]}"
    sleep 3
    rec "vlc_idle_cpu_$run" "$(cpu_pct "$(ref_player)" 10)"
    stop_ref
  fi
done
