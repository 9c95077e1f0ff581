# Helpers for tests that run under scripts/with-pulse.sh. Source this file.

# sink_volume SINK: prints the sink's left and right volume in raw units (0..65536 = 100 %),
# e.g. "32768 32768". A mono sink prints its one channel twice.
sink_volume() {
  local sink=$1 line
  line=$(pactl get-sink-volume "$sink") || return 1
  # "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 32768 /  50% / ..."
  # "Volume: mono: 32768 /  50% / -18.06 dB"
  awk '
    /^Volume:/ {
      n = 0
      for (i = 1; i <= NF; i++) if ($i ~ /:$/ && $(i + 1) ~ /^[0-9]+$/) {
        name[++n] = $i; value[n] = $(i + 1)
      }
      l = ""; r = ""
      for (k = 1; k <= n; k++) {
        if (name[k] == "front-left:") l = value[k]
        if (name[k] == "front-right:") r = value[k]
      }
      if (l == "") l = value[1]
      if (r == "") r = value[n]
      print l, r
      exit
    }' <<<"$line"
}

# monitor_level SINK SECONDS: records what plays into the sink for that many seconds and
# prints the RMS amplitude (0 silence .. 1 full scale); 0 when nothing played.
monitor_level() {
  local sink=$1 seconds=$2 file
  file=$(mktemp "${TMPDIR:-/tmp}/monitor.XXXXXX.raw") || return 1
  # A low latency makes the null sink hand over what it plays in small blocks; with its
  # default of two seconds a short recording would hold nothing.
  timeout "$seconds" parec --latency-msec=20 --device="$sink.monitor" --format=s16le \
    --rate=44100 --channels=2 >"$file" 2>/dev/null
  if [ -s "$file" ]; then
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$file" -n stat 2>&1 |
      awk '/^RMS +amplitude:/ { print $3; exit }'
  else
    echo 0
  fi
  rm -f "$file"
}
