#!/usr/bin/env bash
# tones.sh TMP: the twenty tones of TMP/tones played in order ("Play All Folder" here,
# a play list in mpv and VLC) and recorded from the null sink's monitor at three
# recorder latencies; heard_analyse reads each recording.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# play_recorded WHO LATENCY_MS|default RAW: records the monitor into RAW while WHO plays.
play_recorded() {
  local who=$1 lat=$2 raw=$3 latarg=()
  [ "$lat" = default ] || latarg=(--latency-msec="$lat")
  if [ "$who" = program ]; then
    start_program "$tmp/tones"
    wait_mapped 20 || { stop_program; return 1; }
    sleep 1
  fi
  start_recording "$raw" "${latarg[@]}"
  sleep 1
  if [ "$who" = program ]; then
    xdotool mousemove 20 526 click 1  # "Play All Folder" at window (24, 544)
    sleep 24
    stop_program
  elif [ "$who" = mpv ]; then
    timeout 60 mpv --no-config --really-quiet --gapless-audio=yes --vo=null --ao=pulse \
      "$tmp"/tones/tone*.wav >>"$tmp/ref.log" 2>&1 || true
    sleep 3
  else
    timeout 60 "${vlc_cmd[@]}" --play-and-exit --no-video "$tmp"/tones/tone*.wav \
      >>"$tmp/ref.log" 2>&1 || true
    sleep 3
  fi
  stop_recording
}

echo "-- twenty tones recorded from the monitor ($runs runs per latency and player)" >&2
players=(program mpv)
[ ${#vlc_cmd[@]} -eq 0 ] || players+=(vlc)
for lat in 20 default 2000; do
  for run in $(seq "$runs"); do
    for who in "${players[@]}"; do
      raw=$tmp/rec.raw key=${who}_${lat}
      play_recorded "$who" "$lat" "$raw" || continue
      txt=$tmp/${key}_$run.txt
      "$build/heard_analyse" "$raw" 44100 20 >"$txt" || true
      sed -n 's/^\(shortest_pct\|longest_gap_ms\)=\(.*\)/'"$key"'_\1_'"$run"'=\2/p' "$txt" >>"$out"
      echo "$key run $run: $(grep -v '^tone_' "$txt" | tr '\n' ' ')" >>"$tmp/heard.log"
      echo "$key run $run, ms per tone: $(grep '^tone_' "$txt" | sed 's/^tone_//; s/_ms=/:/' | tr '\n' ' ')" >>"$tmp/heard.log"
    done
  done
done
