#!/usr/bin/env bash
# first-sound.sh TMP: ten fresh starts of each player on the one sound server, each
# playing a short pluck first; records first_peak_WHO_N, the peak heard as a share of
# the file's. This program gets the click on its media list, the others the file on
# start.
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "-- the first sound after a fresh start (10 starts per player)" >&2
dir=$tmp/pluck raw=$tmp/first.raw
mkdir -p "$dir/mpdata" && chmod 755 "$dir"
make_pluck "$dir/pluck.wav" 2>/dev/null && chmod 644 "$dir/pluck.wav"
for n in 1 2 3 5 6 7 8; do printf 'off\r\n' >"$dir/mpdata/check$n.set"; done
printf 'on\r\n' >"$dir/mpdata/check4.set"
file_peak=$(peak_of "$dir/pluck.wav")
players=(program mpv)
[ ${#vlc_cmd[@]} -eq 0 ] || players+=(vlc)
for i in $(seq 10); do
  for who in "${players[@]}"; do
    pactl set-sink-volume a 65536
    if [ "$who" = program ]; then
      start_program "$dir"
      if wait_mapped 20; then rec "first_peak_program_$i" "$(first_click_peak "$raw" "$file_peak")"; fi
      stop_program
      continue
    fi
    start_recording "$raw" --latency-msec=20
    sleep 0.5
    if [ "$who" = mpv ]; then
      # Both kept open, as a player a user clicks in stays (at its end mpv let go of the
      # stream before the server had played it, and nothing at all was heard).
      timeout 1.5 mpv --no-config --really-quiet --vo=null --ao=pulse --keep-open=yes \
        "$dir/pluck.wav" >>"$tmp/ref.log" 2>&1 || true
    else
      timeout 2.5 "${vlc_cmd[@]}" --no-video "$dir/pluck.wav" >>"$tmp/ref.log" 2>&1 || true
    fi
    sleep 0.5
    stop_recording
    peak=$(peak_of "$raw" -t raw -r 44100 -e signed -b 16 -c 2)
    rec "first_peak_${who}_$i" "$(awk -v p="$peak" -v f="$file_peak" 'BEGIN { printf "%.3f\n", (f > 0) ? p / f : 0 }')"
  done
done
