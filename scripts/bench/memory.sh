#!/usr/bin/env bash
# memory.sh TMP: resident memory after 50 and 500 file switches over the fixtures and the
# HD clips of TMP/hd, stopped: this program through memory_bench, mpv and VLC through
# their remote-control sockets (the MIDI file left out: neither plays it here).
set -euo pipefail
tmp=$1
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "-- memory over 500 channel switches, HD files included" >&2
if timeout 300 "$build/memory_bench" "$repo/tests/data" 500 "$tmp"/hd/hd-* >"$tmp/memory.txt" \
  2>>"$tmp/memory.log"; then
  sed 's/^/mem_/' "$tmp/memory.txt" >>"$out"
fi
sw=$tmp/switch
mkdir -p "$sw" && chmod 777 "$sw"
cp "$repo"/tests/data/tone.{mpg,mp3,avi,wav,asf,mov,au} "$tmp"/hd/hd-* "$sw"/
chmod 644 "$sw"/tone.* "$sw"/hd-*
start_ref "${mpv_window[@]}" --idle=yes --force-window=yes --input-ipc-server="$sw/mpv.sock"
sleep 2
timeout 300 python3 "$bench_dir/ref_switches.py" mpv "$sw/mpv.sock" "$(ref_player)" \
  "$sw"/tone.* "$sw"/hd-* | sed 's/^/mpv_mem_/' >>"$out" || true
stop_ref
if [ ${#vlc_cmd[@]} -gt 0 ]; then
  start_ref "${vlc_cmd[@]}" -I oldrc --rc-unix="$sw/vlc.sock" --rc-fake-tty
  sleep 2
  timeout 300 python3 "$bench_dir/ref_switches.py" vlc "$sw/vlc.sock" "$(ref_player)" \
    "$sw"/tone.* "$sw"/hd-* | sed 's/^/vlc_mem_/' >>"$out" || true
  stop_ref
fi
