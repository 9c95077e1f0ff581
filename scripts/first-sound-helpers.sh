# The first sound after a start, as a user meets it: a short sound of sharp attack
# clicked in the media list, recorded from the default sink's monitor. Used by the
# first-sound test and the benchmark. Source this file; needs sox, parec and xdotool.

# make_pluck FILE: a 0.3 s plucked tone, at full scale from its very first sample, then
# dying away evenly: each millisecond lost at its start takes a three-hundredth of its
# peak with it.
make_pluck() {
  sox -D -n -r 44100 -c 2 -b 16 "$1" synth 0.3 sine 440 0 25 fade t 0 0.3 0.3 norm 0
}

# peak_of FILE [sox input options...]: the largest magnitude of a sample, 0..1.
peak_of() {
  local file=$1
  shift
  sox "$@" "$file" -n stat 2>&1 | awk '
    /^Maximum amplitude:/ { hi = $3 }
    /^Minimum amplitude:/ { lo = -$3 }
    END { printf "%.3f\n", (hi > lo) ? hi : lo }'
}

# first_click_peak RAW FILE_PEAK: with the program's window just open, records the
# monitor into RAW while the first row of the media list is clicked, and prints the
# recording's peak as a share of FILE_PEAK.
first_click_peak() {
  local raw=$1 file_peak=$2 rec
  sleep 2
  parec -d a.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=2 >"$raw" &
  rec=$!
  sleep 0.5
  # The first row of the media list, window (60, 360); the window's origin is at (-24, -26).
  xdotool mousemove 36 334
  sleep 0.15
  xdotool click 1
  sleep 1.3
  kill "$rec"
  wait "$rec" 2>/dev/null || true
  local peak
  peak=$(peak_of "$raw" -t raw -r 44100 -e signed -b 16 -c 2)
  awk -v p="$peak" -v f="$file_peak" 'BEGIN { printf "%.3f\n", (f > 0) ? p / f : 0 }'
}
