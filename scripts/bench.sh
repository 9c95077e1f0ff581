#!/usr/bin/env bash
# bench.sh: builds the player and its benchmarks, measures every speed and memory figure
# and prints them as one table. Installs what it needs first (`scripts/install-deps.sh bench`).
#
#   scripts/bench.sh            build into ./build-bench, measure, print the table
#   BUILD_DIR=dir scripts/bench.sh
#   BENCH_RUNS=n scripts/bench.sh   runs of each row, the median shown (default 5)
#
# The window figures run the real program, and mpv and VLC beside it, under a private
# Xvfb 1024x768 screen; the sound figures play into a private PulseAudio null sink (scripts/with-pulse.sh) and are recorded from its monitor.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}

# --- inner part: runs under the private sound server and the private screen ---------

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The program in the working folder $1, its pid in $prog_pid.
start_program() {
  (cd "$1" && exec "$build/channel-player" >>"$tmp/program.log" 2>&1) &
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

# The same over the column of buttons at the right, where most moves land on a label and
# many change which one is lit.
move_over_buttons() {
  local n=$(($1 * 50)) args=() i
  for i in $(seq "$n"); do
    args+=(mousemove $((790 + (i * 13) % 120)) $((185 + (i * 17) % 320)) sleep 0.02)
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

# ref_switches mpv|vlc SOCKET PID FILE...: 500 file switches through the player's socket,
# 40 ms apart as in memory_bench; prints rss_50_kb, rss_last_kb and growth_pct.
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
        after50 = rss()
time.sleep(0.5)
last = rss()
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

inner() {
  tmp=$1
  out=$tmp/results
  : >"$out"
  vlc_setup
  [ ${#vlc_cmd[@]} -gt 0 ] && echo "-- VLC as: ${vlc_cmd[*]:0:3}" >&2
  local work=$tmp/work run
  mkdir -p "$work"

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

  echo "-- idle CPU, pointer still ($runs x 10 s)" >&2
  for run in $(seq "$runs"); do
    start_program "$work"
    if wait_mapped 10; then
      xdotool mousemove 512 700 2>/dev/null
      sleep 3
      [ "$run" = 1 ] && rec rss_idle_program_kb "$(rss_kb "$prog_pid")"
      rec "idle_cpu_$run" "$(cpu_pct "$prog_pid" 10)"
      rec "moving_cpu_$run" "$(cpu_pct "$prog_pid" 8 move_pointer 8)"
      rec "buttons_cpu_$run" "$(cpu_pct "$prog_pid" 8 move_over_buttons 8)"
    fi
    stop_program
    start_ref "${mpv_window[@]}" --idle=yes --force-window=yes
    if wait_ref_mapped "$ref_pid" 10; then
      xdotool mousemove 512 700 2>/dev/null
      sleep 3
      rec "mpv_idle_cpu_$run" "$(cpu_pct "$ref_pid" 10)"
      rec "mpv_moving_cpu_$run" "$(cpu_pct "$ref_pid" 8 move_pointer 8)"
      rec "mpv_buttons_cpu_$run" "$(cpu_pct "$ref_pid" 8 move_over_buttons 8)"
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

  echo "-- memory over 500 channel switches" >&2
  timeout 300 "$build/memory_bench" "$repo/tests/data" 500 >"$tmp/memory.txt" 2>>"$tmp/memory.log" &&
    sed 's/^/mem_/' "$tmp/memory.txt" >>"$out"
  # The reference players load the same fixtures, one after another, through their
  # remote-control sockets (the MIDI one left out: neither plays it here).
  local sw=$tmp/switch
  mkdir -p "$sw" && chmod 777 "$sw"
  cp "$repo"/tests/data/tone.{mpg,mp3,avi,wav,asf,mov,au} "$sw"/ && chmod 644 "$sw"/tone.*
  start_ref "${mpv_window[@]}" --idle=yes --force-window=yes --input-ipc-server="$sw/mpv.sock"
  sleep 2
  ref_switches mpv "$sw/mpv.sock" "$ref_pid" "$sw"/tone.* | sed 's/^/mpv_mem_/' >>"$out"
  stop_ref
  if [ ${#vlc_cmd[@]} -gt 0 ]; then
    start_ref "${vlc_cmd[@]}" -I oldrc --rc-unix="$sw/vlc.sock" --rc-fake-tty
    sleep 2
    local vpid
    vpid=$(pgrep -n -x vlc || echo "$ref_pid")
    ref_switches vlc "$sw/vlc.sock" "$vpid" "$sw"/tone.* | sed 's/^/vlc_mem_/' >>"$out"
    stop_ref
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
targets=(channel-player hover_bench browser_bench folder_bench memory_bench heard_analyse)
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

echo "-- hover pass, big folder" >&2
bench_json() {  # bench_json BINARY FILE
  timeout 300 "$1" --benchmark_format=json --benchmark_min_time=0.5 \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true >"$2" 2>/dev/null
}
bench_json "$build/hover_bench" "$tmp/hover.json"
bench_json "$build/folder_bench" "$tmp/folder.json"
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
v=$(med buttons_cpu) m=$(med mpv_buttons_cpu)
row "CPU, pointer moving over the buttons" "$(na "$v" " %")" "$(na "$m" " %")" "-" "$(na "$(ratio "$v" "$m")")" "<= mpv" "$(verdict "$v" "<=" "$m")"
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
  row "20 tones, $label: runs all heard" "$program_full" "$mpv_full" "$vlc_full" "-" "$runs/$runs" "$(verdict "${program_full%/*}" ">=" "$runs")"
  row "  shortest file, % of its length" "$(na "$program_short" " %")" "$(na "$mpv_short" " %")" "$(na "$vlc_short" " %")" "-" ">= 98 %" "$(verdict "$program_short" ">=" 98)"
  row "  longest gap" "$(na "$program_gap" " ms")" "$(na "$mpv_gap" " ms")" "$(na "$vlc_gap" " ms")" "-" "<= 5 ms" "$(verdict "$program_gap" "<=" 5)"
done
v=$(kb_mb "$(get rss_idle_program_kb)")
row "RSS idle after start" "$(na "$v" " MB")" "-" "-" "-" "<= 80 MB" "$(verdict "$v" "<=" 80)"
v=$(get mem_growth_pct) m=$(get mpv_mem_growth_pct) l=$(get vlc_mem_growth_pct)
row "RSS after 500 vs 50 file switches" "$(na "$v" " %")" "$(na "$m" " %")" "$(na "$l" " %")" "-" "<= +10 %" "$(verdict "$v" "<=" 10)"
v=$(gb "$tmp/folder.json" BM_OpenFolderLogic ms)
row "list 30,000 files, eight switches on" "$(na "$v" " ms")" "-" "-" "-" "<= 50 ms" "$(verdict "$v" "<=" 50)"
v=$(gb "$tmp/folder.json" BM_OpenFolderShown ms)
row "  the same, shown in the list widget" "$(na "$v" " ms")" "-" "-" "-" "<= 100 ms" "$(verdict "$v" "<=" 100)"
v=$(gb "$tmp/folder.json" BM_PlayAllFolderBuild ms)
row "Play All Folder queue of 30,000" "$(na "$v" " ms")" "-" "-" "-" "<= 20 ms" "$(verdict "$v" "<=" 20)"
v=$(gb "$tmp/folder.json" BM_PlayShuffleFolderBuild ms)
row "Play Shuffle Folder queue" "$(na "$v" " ms")" "-" "-" "-" "<= 20 ms" "$(verdict "$v" "<=" 20)"
v=$(gb "$tmp/hover.json" "BM_HoverPassStill/muted:0" ns)
row "hover pass, 41 labels, no change" "$(na "$v" " ns")" "-" "-" "-" "<= 5000 ns" "$(verdict "$v" "<=" 5000)"
echo

command -v cvlc >/dev/null || echo "VLC: not installed (scripts/install-deps.sh bench adds it)"
echo "Each recording: the tones' heard lengths and every gap, per run:"
[ -f "$tmp/heard.log" ] && sed 's/^/  /' "$tmp/heard.log"
