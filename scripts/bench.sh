#!/usr/bin/env bash
# bench.sh: builds the player and its benchmarks, measures every speed and memory figure
# and prints them as one table. Installs what it needs first (`scripts/install-deps.sh bench`).
#
#   scripts/bench.sh            build into ./build-bench, measure, print the table
#   BUILD_DIR=dir scripts/bench.sh
#   BENCH_RUNS=n scripts/bench.sh   runs of each row, the median shown (default 5)
#   BENCH_ONLY="video memory" scripts/bench.sh   only those groups of rows: launch, idle,
#       play, tones, memory, video (HD pictures), hover (hover pass and folder listing),
#       first-sound (the first sound after a fresh start)
#
# The window figures run the real program, and mpv and VLC beside it, under a private
# Xvfb 1024x768 screen; the sound figures play into a private PulseAudio null sink (scripts/with-pulse.sh) and are recorded from its monitor.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
source "$repo/scripts/first-sound-helpers.sh"

# --- inner part: runs under the private sound server and the private screen ---------

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The program in the working folder $1, its pid in $prog_pid.
start_program() {
  (cd "$1" && exec ${pin[@]+"${pin[@]}"} "$build/channel-player" >>"$tmp/program.log" 2>&1) &
  prog_pid=$!
}

stop_program() {
  [ -n "${prog_pid:-}" ] || return 0
  kill -TERM "$prog_pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$prog_pid" 2>/dev/null
  wait "$prog_pid" 2>/dev/null
  prog_pid=""
}

# Polls every few milliseconds until the window is mapped; at most $1 seconds.
# (xdotool search --sync sleeps half a second between its own tries, too coarse here.)
wait_mapped() {
  local deadline=$(($(now_ms) + $1 * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 && return 0
    sleep 0.003
  done
  return 1
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# CPU time of a process in ns, all its threads (schedstat: finer than clock ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# cpu_pct PID SECONDS [CMD...]: the process's CPU over SECONDS while CMD (if any) runs.
cpu_pct() {
  local pid=$1 secs=$2 c0 c1 w0 w1
  shift 2
  c0=$(cpu_ns "$pid")
  w0=$(date +%s%N)
  if [ $# -gt 0 ]; then "$@"; else sleep "$secs"; fi
  c1=$(cpu_ns "$pid")
  w1=$(date +%s%N)
  awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) 'BEGIN { printf "%.3f\n", 100 * c / w }'
}

# The pointer over the screen at about 50 moves a second for about $1 seconds, from one
# xdotool process so that starting it is no part of the figure.
move_pointer() {
  local n=$(($1 * 50)) args=() i
  for i in $(seq "$n"); do
    args+=(mousemove $((200 + (i * 7) % 600)) $((200 + (i * 5) % 400)) sleep 0.02)
  done
  xdotool "${args[@]}" 2>/dev/null
}

# A reference player: its pid in $ref_pid.
start_ref() {
  "$@" >>"$tmp/ref.log" 2>&1 &
  ref_pid=$!
}
stop_ref() {
  [ -n "${ref_pid:-}" ] || return 0
  kill -TERM "$ref_pid" 2>/dev/null
  wait "$ref_pid" 2>/dev/null
  ref_pid=""
}
wait_ref_mapped() {  # wait_ref_mapped PID SECONDS
  local deadline=$(($(now_ms) + $2 * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 && return 0
    sleep 0.003
  done
  return 1
}

# VLC refuses to run as root: as the unprivileged user nobody, which may then reach the
# private sound server's socket and the private screen (a copy of its X cookie).
vlc_cmd=()
vlc_setup() {
  command -v cvlc >/dev/null || return 0
  if [ "$(id -u)" != 0 ]; then
    vlc_cmd=(cvlc --quiet)
    return 0
  fi
  id nobody >/dev/null 2>&1 && command -v runuser >/dev/null || return 0
  local sock=${PULSE_SERVER#unix:} xa=$tmp/vlc.xauth d
  # Every folder on the way to the socket is private to root (PipeWire's lies deeper).
  d=$(dirname "$sock")
  while [ "$d" != / ] && [ "$(stat -c %u "$d")" = 0 ] && [ "$(stat -c %a "$d")" = 700 ]; do
    chmod 711 "$d" || return 0
    d=$(dirname "$d")
  done
  chmod 777 "$sock" || return 0
  cp "${XAUTHORITY:-$HOME/.Xauthority}" "$xa" 2>/dev/null && chmod 644 "$xa" || return 0
  vlc_cmd=(runuser -u nobody -- env "PULSE_SERVER=$PULSE_SERVER" "DISPLAY=$DISPLAY"
    "XAUTHORITY=$xa" HOME=/tmp cvlc --quiet)
}
mpv_window=(mpv --no-config --really-quiet --vo=x11 --ao=pulse --geometry=1024x768+0+0)

rec() { echo "$1=$2" >>"$out"; }
# The video rows run the players on two cores and record on two others.
pin=()
two_cores=(taskset -c 0,1)
recorder_cores=(taskset -c 2,3)

# distinct_fps X Y W H SECONDS: the screen region recorded at 30 frames a second; how many
# times a second what it shows changes.
distinct_fps() {
  "${recorder_cores[@]}" ffmpeg -hide_banner -loglevel error -f x11grab -framerate 30 \
    -video_size "${3}x${4}" -i "$DISPLAY+$1,$2" -t "$5" -vf "scale=160:90,format=gray" \
    -f rawvideo - 2>>"$tmp/ref.log" | python3 -c '
import sys, hashlib
w, h, secs = 160, 90, float(sys.argv[1])
data = sys.stdin.buffer.read()
size = w * h
last, changes = None, 0
for i in range(len(data) // size):
    d = hashlib.md5(data[i * size:(i + 1) * size]).digest()
    if last is not None and d != last:
        changes += 1
    last = d
print("%.1f" % (changes / secs))
' "$5"
}

# want GROUP: whether BENCH_ONLY (empty: every group) names it.
want() { [ -z "${BENCH_ONLY:-}" ] || [[ " $BENCH_ONLY " == *" $1 "* ]]; }

# ref_switches mpv|vlc SOCKET PID FILE...: 500 file switches through the player's socket,
# 40 ms apart as in memory_bench, each figure once stopped; prints rss_50_kb, rss_last_kb
# and growth_pct.
ref_switches() {
  timeout 300 python3 - "$@" <<'PY'
import json, socket, sys, time
kind, path, pid, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def rss():
    for line in open("/proc/%s/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
s = socket.socket(socket.AF_UNIX)
s.connect(path)
s.setblocking(False)
# Measured once stopped, as the program's own figure: what stays, whatever file was last.
def stopped():
    s.sendall(((json.dumps({"command": ["stop"]}) + "\n") if kind == "mpv" else "stop\n").encode())
    time.sleep(0.5)
    drain()
    return rss()
def drain():
    try:
        while s.recv(65536):
            pass
    except BlockingIOError:
        pass
after50 = 0
for i in range(1, 501):
    f = files[(i - 1) % len(files)]
    if kind == "mpv":
        s.sendall((json.dumps({"command": ["loadfile", f, "replace"]}) + "\n").encode())
    else:
        s.sendall(("clear\nadd %s\n" % f).encode())
    time.sleep(0.04)
    drain()
    if i == 50:
        after50 = stopped()
last = stopped()
print("rss_50_kb=%d" % after50)
print("rss_last_kb=%d" % last)
print("growth_pct=%.2f" % (100.0 * (last - after50) / after50))
PY
}

# play_folder_recorded WHO LATENCY_MS|default FILE: records the null sink's monitor while
# WHO (program or mpv) plays the twenty tones of $tmp/tones in order.
play_folder_recorded() {
  local who=$1 lat=$2 raw=$3 latarg=()
  [ "$lat" = default ] || latarg=(--latency-msec="$lat")
  if [ "$who" = program ]; then
    start_program "$tmp/tones"
    wait_mapped 20 || { stop_program; return 1; }
    sleep 1
  fi
  parec -d a.monitor --format=s16le --rate=44100 --channels=2 "${latarg[@]}" >"$raw" &
  local rec_pid=$!
  sleep 1
  if [ "$who" = program ]; then
    xdotool mousemove 20 526 click 1  # "Play All Folder" at window (24, 544)
    sleep 24
    stop_program
  elif [ "$who" = mpv ]; then
    timeout 60 mpv --no-config --really-quiet --gapless-audio=yes --vo=null --ao=pulse \
      "$tmp"/tones/tone*.wav >>"$tmp/ref.log" 2>&1
    sleep 3
  else
    timeout 60 "${vlc_cmd[@]}" --play-and-exit --no-video "$tmp"/tones/tone*.wav >>"$tmp/ref.log" 2>&1
    sleep 3
  fi
  kill "$rec_pid" 2>/dev/null
  wait "$rec_pid" 2>/dev/null
  return 0
}

# first_sound_starts: ten fresh starts of each player on the one sound server, each
# playing the pluck first; records first_peak_WHO_N, the peak heard as a share of the
# file's. This player gets the click on its media list, the others the file on start.
first_sound_starts() {
  local dir=$tmp/pluck file_peak who i n raw=$tmp/first.raw rec_pid players=(program mpv)
  mkdir -p "$dir/mpdata" && chmod 755 "$dir"
  make_pluck "$dir/pluck.wav" 2>/dev/null && chmod 644 "$dir/pluck.wav"
  for n in 1 2 3 5 6 7 8; do printf 'off\r\n' >"$dir/mpdata/check$n.set"; done
  printf 'on\r\n' >"$dir/mpdata/check4.set"
  file_peak=$(peak_of "$dir/pluck.wav")
  [ ${#vlc_cmd[@]} -gt 0 ] && players+=(vlc)
  for i in $(seq 10); do
    for who in "${players[@]}"; do
      pactl set-sink-volume a 65536
      if [ "$who" = program ]; then
        start_program "$dir"
        wait_mapped 20 && rec "first_peak_program_$i" "$(first_click_peak "$raw" "$file_peak")"
        stop_program
        continue
      fi
      parec -d a.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=2 >"$raw" &
      rec_pid=$!
      sleep 0.5
      if [ "$who" = mpv ]; then
        # Both kept open, as a player a user clicks in stays (at its end mpv let go of the
        # stream before the server had played it, and nothing at all was heard).
        timeout 1.5 mpv --no-config --really-quiet --vo=null --ao=pulse --keep-open=yes \
          "$dir/pluck.wav" >>"$tmp/ref.log" 2>&1
      else
        timeout 2.5 "${vlc_cmd[@]}" --no-video "$dir/pluck.wav" >>"$tmp/ref.log" 2>&1
      fi
      sleep 0.5
      kill "$rec_pid" 2>/dev/null
      wait "$rec_pid" 2>/dev/null
      rec "first_peak_${who}_$i" "$(awk -v p="$(peak_of "$raw" -t raw -r 44100 -e signed -b 16 -c 2)" \
        -v f="$file_peak" 'BEGIN { printf "%.3f\n", (f > 0) ? p / f : 0 }')"
    done
  done
}

inner() {
  tmp=$1
  out=$tmp/results
  : >"$out"
  vlc_setup
  [ ${#vlc_cmd[@]} -gt 0 ] && echo "-- VLC as: ${vlc_cmd[*]:0:3}" >&2
  local work=$tmp/work run
  mkdir -p "$work"

  if want launch; then
  echo "-- launch to the window mapped ($runs x 10 starts)" >&2
  start_program "$work"  # the first start creates the data folder and is not timed
  wait_mapped 20 || echo "the program did not map its window" >&2
  stop_program
  launch_times() {  # launch_times FOLDER KEY
    local times=() t0
    for _ in $(seq 10); do
      t0=$(now_ms)
      start_program "$1"
      wait_mapped 10 && times+=($(($(now_ms) - t0)))
      stop_program
    done
    [ ${#times[@]} -eq 10 ] && rec "$2" "$(printf '%s\n' "${times[@]}" | median)"
  }
  local times=() t0
  for run in $(seq "$runs"); do
    launch_times "$work" "launch_ms_$run"
    t0=$(now_ms)
    start_ref "${mpv_window[@]}" --idle=yes --force-window=yes
    wait_ref_mapped "$ref_pid" 10 && rec "mpv_launch_ms_$run" $(($(now_ms) - t0))
    stop_ref
  done

  echo "-- launch in a folder of 30,000 files, all eight switches on" >&2
  local big=$tmp/big
  mkdir -p "$big/mpdata"
  (cd "$big" && python3 -c '
exts = ["mpg", "mp3", "avi", "wav", "mid", "asf", "mov", "au"]
for i in range(30000):
    open("f%05d.%s" % (i, exts[i % 8]), "w").close()')
  for n in $(seq 8); do printf 'on\r\n' >"$big/mpdata/check$n.set"; done
  for run in $(seq "$runs"); do launch_times "$big" "launch_big_ms_$run"; done

  fi
  if want idle; then
  echo "-- idle CPU, pointer still ($runs x 10 s)" >&2
  for run in $(seq "$runs"); do
    start_program "$work"
    if wait_mapped 10; then
      xdotool mousemove 512 700 2>/dev/null
      sleep 3
      [ "$run" = 1 ] && rec rss_idle_program_kb "$(rss_kb "$prog_pid")"
      rec "idle_cpu_$run" "$(cpu_pct "$prog_pid" 10)"
      rec "moving_cpu_$run" "$(cpu_pct "$prog_pid" 8 move_pointer 8)"
    fi
    stop_program
    start_ref "${mpv_window[@]}" --idle=yes --force-window=yes
    if wait_ref_mapped "$ref_pid" 10; then
      xdotool mousemove 512 700 2>/dev/null
      sleep 3
      rec "mpv_idle_cpu_$run" "$(cpu_pct "$ref_pid" 10)"
      rec "mpv_moving_cpu_$run" "$(cpu_pct "$ref_pid" 8 move_pointer 8)"
    fi
    stop_ref
    if [ ${#vlc_cmd[@]} -gt 0 ]; then
      # Without a file VLC opens no window: only its idle figure compares.
      start_ref "${vlc_cmd[@]}"
      sleep 3
      local vpid
      vpid=$(pgrep -n -x vlc || echo "$ref_pid")
      rec "vlc_idle_cpu_$run" "$(cpu_pct "$vpid" 10)"
      stop_ref
    fi
  done

  fi
  if want play; then
  echo "-- playing a 640x480 MPEG-1 file with sound ($runs x 10 s)" >&2
  local clip=$tmp/clip/clip.mpg
  mkdir -p "$tmp/clip"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=640x480:rate=25:duration=40" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=40" -c:v mpeg1video -b:v 2M \
    -c:a mp2 -b:a 192k -f mpeg "$clip" || echo "ffmpeg could not make the clip" >&2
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
    rec "mpv_play_cpu_$run" "$(cpu_pct "$ref_pid" 10)"
    rec "mpv_play_rss_kb_$run" "$(rss_kb "$ref_pid")"
    stop_ref
    if [ ${#vlc_cmd[@]} -gt 0 ]; then
      start_ref "${vlc_cmd[@]}" --no-video-title-show "$clip"
      sleep 4
      local vpid
      vpid=$(pgrep -n -f "vlc.*$clip" || echo "$ref_pid")
      rec "vlc_play_cpu_$run" "$(cpu_pct "$vpid" 10)"
      rec "vlc_play_rss_kb_$run" "$(rss_kb "$vpid")"
      stop_ref
    fi
  done

  fi
  if want tones; then
  echo "-- twenty tones recorded from the monitor ($runs runs per latency and player)" >&2
  local lat who
  for lat in 20 default 2000; do
    for run in $(seq "$runs"); do
      local players=(program mpv)
      [ ${#vlc_cmd[@]} -gt 0 ] && players+=(vlc)
      for who in "${players[@]}"; do
        local raw=$tmp/rec.raw key=${who}_${lat}
        play_folder_recorded "$who" "$lat" "$raw" || continue
        local txt=$tmp/${key}_$run.txt
        "$build/heard_analyse" "$raw" 44100 20 >"$txt"
        sed -n 's/^\(shortest_pct\|longest_gap_ms\)=\(.*\)/'"$key"'_\1_'"$run"'=\2/p' "$txt" >>"$out"
        echo "$key run $run: $(grep -v '^tone_' "$txt" | tr '\n' ' ')" >>"$tmp/heard.log"
        echo "$key run $run, ms per tone: $(grep '^tone_' "$txt" | sed 's/^tone_//; s/_ms=/:/' | tr '\n' ' ')" >>"$tmp/heard.log"
      done
    done
  done

  fi
  if want video; then
  echo "-- a 1080p30 H.264 file at the default size and at Triple Size, on two cores ($runs runs)" >&2
  local hd=$tmp/hdclip/clip.mov f3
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
      f3=$(xdotool search --onlyvisible --name '^Form3$' 2>/dev/null | head -n 1)
      if [ -n "$f3" ]; then
        eval "$(xdotool getwindowgeometry --shell "$f3")"
        rec "hd_triple_rss_kb_$run" "$(rss_kb "$prog_pid")"
        rec "hd_triple_fps_$run" "$(distinct_fps $((X + 48)) $((Y + 104)) 929 545 8)"
      fi
    fi
    stop_program
    local geo
    for geo in default:513x395+232+166 triple:929x545+48+104; do
      start_ref "${two_cores[@]}" mpv --no-config --really-quiet --vo=x11 --ao=pulse \
        --geometry="${geo#*:}" "$hd"
      sleep 4
      rec "mpv_hd_${geo%%:*}_rss_kb_$run" "$(rss_kb "$ref_pid")"
      rec "mpv_hd_${geo%%:*}_fps_$run" "$(distinct_fps $(echo "${geo#*:}" | tr 'x+' '  ' | awk '{ print $3, $4, $1, $2 }') 8)"
      stop_ref
      if [ ${#vlc_cmd[@]} -gt 0 ]; then
        local g=${geo#*:} vpid
        IFS='x+' read -r gw gh gx gy <<<"$g"
        start_ref "${two_cores[@]}" "${vlc_cmd[@]}" --no-video-title-show --no-autoscale \
          --width="$gw" --height="$gh" --video-x="$gx" --video-y="$gy" "$hd"
        sleep 4
        vpid=$(pgrep -n -f "vlc.*$hd" || echo "$ref_pid")
        rec "vlc_hd_${geo%%:*}_rss_kb_$run" "$(rss_kb "$vpid")"
        rec "vlc_hd_${geo%%:*}_fps_$run" "$(distinct_fps "$gx" "$gy" "$gw" "$gh" 8)"
        stop_ref
      fi
    done
  done

  fi
  if want first-sound; then
  echo "-- the first sound after a fresh start (10 starts per player)" >&2
  first_sound_starts
  fi
  if want memory; then
  echo "-- memory over 500 channel switches, HD files included" >&2
  timeout 300 "$build/memory_bench" "$repo/tests/data" 500 "$tmp"/hd/hd-* >"$tmp/memory.txt" 2>>"$tmp/memory.log" &&
    sed 's/^/mem_/' "$tmp/memory.txt" >>"$out"
  # The reference players load the same fixtures, one after another, through their
  # remote-control sockets (the MIDI one left out: neither plays it here).
  local sw=$tmp/switch
  mkdir -p "$sw" && chmod 777 "$sw"
  cp "$repo"/tests/data/tone.{mpg,mp3,avi,wav,asf,mov,au} "$tmp"/hd/hd-* "$sw"/ && chmod 644 "$sw"/tone.* "$sw"/hd-*
  start_ref "${mpv_window[@]}" --idle=yes --force-window=yes --input-ipc-server="$sw/mpv.sock"
  sleep 2
  ref_switches mpv "$sw/mpv.sock" "$ref_pid" "$sw"/tone.* "$sw"/hd-* | sed 's/^/mpv_mem_/' >>"$out"
  stop_ref
  if [ ${#vlc_cmd[@]} -gt 0 ]; then
    start_ref "${vlc_cmd[@]}" -I oldrc --rc-unix="$sw/vlc.sock" --rc-fake-tty
    sleep 2
    local vpid
    vpid=$(pgrep -n -x vlc || echo "$ref_pid")
    ref_switches vlc "$sw/vlc.sock" "$vpid" "$sw"/tone.* "$sw"/hd-* | sed 's/^/vlc_mem_/' >>"$out"
    stop_ref
  fi
  fi
  return 0
}

if [ "${1:-}" = --inner ]; then
  inner "$2"
  exit 0
fi

# --- outer part ---------------------------------------------------------------------

"$repo/scripts/install-deps.sh" bench || {
  echo "bench.sh: could not install what it needs (scripts/install-deps.sh bench)" >&2
  exit 1
}

echo "-- build ($build)" >&2
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYER_TESTS=ON >/dev/null || exit 1
targets=(channel-player hover_bench browser_bench folder_bench memory_bench heard_analyse
  refusal_bench)
ninja -C "$build" "${targets[@]}" >/dev/null || {
  echo "bench.sh: the build failed (is libbenchmark-dev installed?)" >&2
  exit 1
}
runs=${BENCH_RUNS:-5}
export runs

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench.XXXXXX") || exit 1
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "-- twenty one-second tones, each at its own pitch" >&2
mkdir -p "$tmp/tones/mpdata"
for i in $(seq 1 20); do
  # The pitches heard_analyse expects: 400 Hz, then 200 Hz higher per tone.
  sox -n -r 44100 -c 2 -b 16 "$tmp/tones/tone$(printf %02d "$i").wav" synth 1 \
    sine $((200 + 200 * i)) gain -10 || exit 1
done
for n in 1 2 3 5 6 7 8; do printf 'off\r\n' >"$tmp/tones/mpdata/check$n.set"; done
printf 'on\r\n' >"$tmp/tones/mpdata/check4.set"

echo "-- HD clips: 1080p and 720p, H.264 and MPEG-2" >&2
mkdir -p "$tmp/hd" "$tmp/hdclip/mpdata"
hdff() { ffmpeg -hide_banner -loglevel error -y "$@" || exit 1; }
hdff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=3" -f lavfi -i "sine=f=440:duration=3" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$tmp/hd/hd-h264.mov"
hdff -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=3" -f lavfi -i "sine=f=440:duration=3" \
  -c:v mpeg2video -b:v 8M -c:a mp2 -f mpeg "$tmp/hd/hd-mpeg2.mpg"
hdff -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=3" -f lavfi -i "sine=f=440:duration=3" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a pcm_s16le "$tmp/hd/hd-720.avi"
# Every picture differs from the one before, so the recorded changes count frames shown.
hdff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=40" -f lavfi -i "sine=f=440:duration=40" \
  -c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p -c:a aac "$tmp/hdclip/clip.mov"
for n in $(seq 8); do printf 'on\r\n' >"$tmp/hdclip/mpdata/check$n.set"; done
chmod -R a+rX "$tmp/hd" "$tmp/hdclip"

echo "-- hover pass, big folder" >&2
bench_json() {  # bench_json BINARY FILE
  timeout 300 "$1" --benchmark_format=json --benchmark_min_time=0.5 \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true >"$2" 2>/dev/null
}
if want hover; then
  bench_json "$build/hover_bench" "$tmp/hover.json"
  bench_json "$build/folder_bench" "$tmp/folder.json"
  bench_json "$build/refusal_bench" "$tmp/refusal.json"
fi
gb() {  # gb FILE NAME UNIT: the median real time of one benchmark in UNIT
  python3 - "$@" <<'PY'
import json, sys
path, name, unit = sys.argv[1:4]
scale = {"ns": 1, "us": 1e3, "ms": 1e6}
try:
    for b in json.load(open(path))["benchmarks"]:
        if b["name"] in (name + "_median", name) and b.get("aggregate_name", "median") == "median":
            print(round(b["real_time"] * scale[b["time_unit"]] / scale[unit], 3))
            break
except Exception:
    pass
PY
}

echo "-- the real program beside the reference players (several minutes)" >&2
timeout 3600 "$repo/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash "$repo/scripts/bench.sh" --inner "$tmp"

declare -A r
if [ -f "$tmp/results" ]; then
  while IFS='=' read -r k v; do r[$k]=$v; done <"$tmp/results"
fi
get() { echo "${r[$1]:-}"; }
# med PREFIX: the median of PREFIX_1 .. PREFIX_runs, empty when none was measured.
med() {
  local i
  for i in $(seq "$runs"); do [ -n "${r[$1_$i]:-}" ] && echo "${r[$1_$i]}"; done | median
}
kb_mb() { [ -n "$1" ] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# verdict VALUE OP LIMIT: "met", "NOT met", or "?" when nothing was measured.
verdict() {
  [ -n "$1" ] && [ -n "$3" ] || { echo "?"; return; }
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? (v <= l) : (op == ">=") ? (v >= l) : (v < l); print ok ? "met" : "NOT met" }'
}
na() { if [ -n "$1" ]; then echo "$1${2:-}"; else echo "-"; fi; }

row() { printf '| %-44s | %-14s | %-14s | %-14s | %-6s | %-26s | %-7s |\n' "$@"; }
echo
row "figure (median of $runs runs)" "this player" "mpv" "VLC" "ratio" "target" "met"
row "--------------------------------------------" "--------------" "--------------" \
  "--------------" "------" "--------------------------" "-------"

v=$(med idle_cpu) m=$(med mpv_idle_cpu) l=$(med vlc_idle_cpu)
row "idle CPU, pointer still, 10 s" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= 0.05 %" "$(verdict "$v" "<=" 0.05)"
v=$(med moving_cpu) m=$(med mpv_moving_cpu)
row "CPU, pointer moving, ~50 moves/s" "$(na "$v" " %")" "$(na "$m" " %")" "-" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med play_cpu) m=$(med mpv_play_cpu) l=$(med vlc_play_cpu)
lim=$([ -n "$m" ] && awk -v m="$m" 'BEGIN { print 0.6 * m }')
row "CPU playing 640x480 MPEG-1 with sound" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "$(na "$(ratio "$v" "$m")")" "<= 0.6 x mpv" "$(verdict "$v" "<=" "$lim")"
v=$(kb_mb "$(med play_rss_kb)") m=$(kb_mb "$(med mpv_play_rss_kb)") l=$(kb_mb "$(med vlc_play_rss_kb)")
row "RSS playing it" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med launch_ms) m=$(med mpv_launch_ms)
row "launch to window mapped" "$(na "$v" " ms")" "$(na "$m" " ms")" "-" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(med launch_big_ms)
row "launch, 30,000 files, eight switches on" "$(na "$v" " ms")" "-" "-" "-" "<= 300 ms" "$(verdict "$v" "<=" 300)"
for lat in 20 default 2000; do
  for who in program mpv vlc; do
    full=0 seen=0
    for i in $(seq "$runs"); do
      s=$(get "${who}_${lat}_shortest_pct_$i") g=$(get "${who}_${lat}_longest_gap_ms_$i")
      [ -n "$s" ] && seen=1
      [ -n "$s" ] && awk -v s="$s" -v g="$g" 'BEGIN { exit !(s >= 98 && g <= 5) }' && full=$((full + 1))
    done
    if [ "$seen" = 1 ]; then eval "${who}_full=$full/$runs"; else eval "${who}_full=-"; fi
    eval "${who}_short=\$(med ${who}_${lat}_shortest_pct)"
    eval "${who}_gap=\$(med ${who}_${lat}_longest_gap_ms)"
  done
  label="recorder ${lat}"; [ "$lat" = default ] || label="$label ms"
  heard=${program_full%/*}
  [ "$heard" = - ] && heard=""
  row "20 tones, $label: runs all heard" "$program_full" "$mpv_full" "$vlc_full" "-" "$runs/$runs" "$(verdict "$heard" ">=" "$runs")"
  row "  shortest file, % of its length" "$(na "$program_short" " %")" "$(na "$mpv_short" " %")" "$(na "$vlc_short" " %")" "-" ">= 98 %" "$(verdict "$program_short" ">=" 98)"
  row "  longest gap" "$(na "$program_gap" " ms")" "$(na "$mpv_gap" " ms")" "$(na "$vlc_gap" " ms")" "-" "<= 5 ms" "$(verdict "$program_gap" "<=" 5)"
done
# first_peaks WHO: the median first-click peak over the ten starts; first_whole WHO: how
# many of them were heard whole.
first_peaks() {
  local i
  for i in $(seq 10); do get "first_peak_${1}_$i"; done | sed '/^$/d' | median
}
first_whole() {
  local i v whole=0
  for i in $(seq 10); do
    v=$(get "first_peak_${1}_$i")
    [ -n "$v" ] && awk -v v="$v" 'BEGIN { exit !(v >= 0.9) }' && whole=$((whole + 1))
  done
  echo "$whole/10"
}
v=$(first_peaks program) m=$(first_peaks mpv) l=$(first_peaks vlc)
row "first click's peak, 10 fresh starts" "$(na "$v")" "$(na "$m")" "$(na "$l")" "$(na "$(ratio "$v" "$m")")" ">= 0.9 of the file's" "$(verdict "$v" ">=" 0.9)"
row "  starts heard whole (peak >= 0.9)" "$(first_whole program)" "$(first_whole mpv)" "$(first_whole vlc)" "-" "10/10" "$(verdict "$(first_whole program | cut -d/ -f1)" ">=" 10)"
v=$(kb_mb "$(get rss_idle_program_kb)")
row "RSS idle after start" "$(na "$v" " MB")" "-" "-" "-" "<= 80 MB" "$(verdict "$v" "<=" 80)"
for at in default triple; do
  label="default size"; [ "$at" = triple ] && label="Triple Size"
  v=$(kb_mb "$(med hd_${at}_rss_kb)") m=$(kb_mb "$(med mpv_hd_${at}_rss_kb)") l=$(kb_mb "$(med vlc_hd_${at}_rss_kb)")
  row "RSS playing 1080p30 H.264, $label" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
  v=$(med hd_${at}_fps) m=$(med mpv_hd_${at}_fps) l=$(med vlc_hd_${at}_fps)
  lim=$([ -n "$m" ] && awk -v m="$m" 'BEGIN { print m - 0.2 }')
  row "  frames shown a second, two cores" "$(na "$v")" "$(na "$m")" "$(na "$l")" "$(na "$(ratio "$v" "$m")")" ">= mpv - 0.2" "$(verdict "$v" ">=" "$lim")"
done
v=$(kb_mb "$(get mem_rss_50_kb)") m=$(kb_mb "$(get mpv_mem_rss_50_kb)") l=$(kb_mb "$(get vlc_mem_rss_50_kb)")
row "RSS after 50 switches, HD too, stopped" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(kb_mb "$(get mem_rss_last_kb)") m=$(kb_mb "$(get mpv_mem_rss_last_kb)") l=$(kb_mb "$(get vlc_mem_rss_last_kb)")
row "RSS after 500 switches, stopped" "$(na "$v" " MB")" "$(na "$m" " MB")" "$(na "$l" " MB")" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
v=$(get mem_growth_pct) m=$(get mpv_mem_growth_pct) l=$(get vlc_mem_growth_pct)
row "RSS after 500 vs 50 file switches" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "-" "<= +10 %" "$(verdict "$v" "<=" 10)"
v=$(gb "$tmp/folder.json" BM_OpenFolderLogic ms)
row "list 30,000 files, eight switches on" "$(na "$v" " ms")" "-" "-" "-" "<= 50 ms" "$(verdict "$v" "<=" 50)"
v=$(gb "$tmp/folder.json" BM_OpenFolderShown ms)
row "  the same, shown in the list widget" "$(na "$v" " ms")" "-" "-" "-" "<= 100 ms" "$(verdict "$v" "<=" 100)"
v=$(gb "$tmp/folder.json" BM_OpenFolderOffThread ms)
row "  the same, read on a thread of its own" "$(na "$v" " ms")" "-" "-" "-" "<= 100 ms" "$(verdict "$v" "<=" 100)"
v=$(gb "$tmp/folder.json" BM_PlayAllFolderBuild ms)
row "Play All Folder queue of 30,000" "$(na "$v" " ms")" "-" "-" "-" "<= 20 ms" "$(verdict "$v" "<=" 20)"
v=$(gb "$tmp/folder.json" BM_PlayShuffleFolderBuild ms)
row "Play Shuffle Folder queue" "$(na "$v" " ms")" "-" "-" "-" "<= 20 ms" "$(verdict "$v" "<=" 20)"
v=$(gb "$tmp/refusal.json" BM_RefuseEmptyFile us)
row "refuse an empty file, name to error" "$(na "$v" " us")" "-" "-" "-" "<= 200 us" "$(verdict "$v" "<=" 200)"
v=$(gb "$tmp/refusal.json" BM_RefuseRandomBytes us)
row "  random bytes, refused by the engine" "$(na "$v" " us")" "-" "-" "-" "-" "-"
v=$(gb "$tmp/hover.json" "BM_HoverPassStill/muted:0" ns)
row "hover pass, 41 labels, no change" "$(na "$v" " ns")" "-" "-" "-" "<= 5000 ns" "$(verdict "$v" "<=" 5000)"
echo

command -v cvlc >/dev/null || echo "VLC: not installed (scripts/install-deps.sh bench adds it)"
echo "Each recording: the tones' heard lengths and every gap, per run:"
[ -f "$tmp/heard.log" ] && sed 's/^/  /' "$tmp/heard.log"
