#!/usr/bin/env bash
# bench.sh: builds the player and its benchmarks, measures every speed and memory figure
# and prints them as one table. Needs the packages of `scripts/install-deps.sh test`.
#
#   scripts/bench.sh            build into ./build-bench, measure, print the table
#   BUILD_DIR=dir scripts/bench.sh
#
# The window figures run the real program under a private Xvfb 1024x768 screen; the
# sound figures play into a private PulseAudio null sink (scripts/with-pulse.sh).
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

# hyperfine's median wall time of a command, in ms.
hyperfine_ms() {
  local runs=$1 json=$tmp/hyperfine.json
  shift
  timeout 600 hyperfine -N --style none --runs "$runs" --export-json "$json" "$*" >/dev/null 2>&1 ||
    return 1
  python3 -c 'import json,sys; print(round(json.load(open(sys.argv[1]))["results"][0]["median"] * 1000, 1))' "$json"
}

inner() {
  tmp=$1
  out=$tmp/results
  : >"$out"
  local work=$tmp/work
  mkdir -p "$work"

  echo "-- launch to the window mapped (10 starts)" >&2
  # A prepared working folder: the first start creates the data folder and is not timed.
  start_program "$work"
  wait_mapped 20 || echo "the program did not map its window" >&2
  stop_program
  local times=()
  for _ in $(seq 10); do
    local t0 t1
    t0=$(now_ms)
    start_program "$work"
    if wait_mapped 10; then
      t1=$(now_ms)
      times+=($((t1 - t0)))
    fi
    stop_program
  done
  if [ ${#times[@]} -eq 10 ]; then
    echo "launch_ms=$(printf '%s\n' "${times[@]}" | median)" >>"$out"
    echo "launch_all=${times[*]}" >>"$out"
  fi

  echo "-- idle CPU and idle memory of the program (10 s)" >&2
  start_program "$work"
  if wait_mapped 10; then
    xdotool mousemove 512 700 2>/dev/null  # still, over no label
    sleep 3
    echo "rss_idle_program_kb=$(rss_kb "$prog_pid")" >>"$out"
    local c0 c1 w0 w1
    c0=$(cpu_ticks "$prog_pid")
    w0=$(date +%s%N)
    sleep 10
    c1=$(cpu_ticks "$prog_pid")
    w1=$(date +%s%N)
    if [ -n "$c0" ] && [ -n "$c1" ]; then
      awk -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v w=$((w1 - w0)) \
        'BEGIN { printf "idle_cpu_pct=%.3f\n", 100 * (c / hz) / (w / 1e9) }' >>"$out"
    fi
  fi
  stop_program

  echo "-- gap between queued files: the program (engine and logic, into the null sink)" >&2
  timeout 400 "$build/gap_bench" "$tmp/one" "$tmp/many" 1 >"$tmp/gap.txt" 2>>"$tmp/gap.log" &&
    sed 's/^/gap_/' "$tmp/gap.txt" >>"$out"
  echo "-- gap between queued files: the engine alone (clocked silent sink)" >&2
  PLAYER_BENCH_AUDIO_SINK="fakesink sync=true" timeout 200 "$build/gap_bench" "$tmp/one" \
    "$tmp/many" 1 >"$tmp/gap_engine.txt" 2>>"$tmp/gap.log" &&
    sed 's/^/gap_engine_/' "$tmp/gap_engine.txt" >>"$out"

  echo "-- gap between queued files: mpv" >&2
  local mpv=(mpv --no-config --vo=null --ao=pulse --really-quiet)
  local one many
  one=$(hyperfine_ms 3 "${mpv[*]} $tmp/one/tone01.wav")
  many=$(hyperfine_ms 2 "${mpv[*]} $(echo "$tmp"/many/*.wav)")
  if [ -n "$one" ] && [ -n "$many" ]; then
    echo "mpv_single_ms=$one" >>"$out"
    echo "mpv_total_ms=$many" >>"$out"
    awk -v a="$one" -v b="$many" 'BEGIN { printf "mpv_advance_ms=%.2f\n", (b - a - 19000) / 19 }' >>"$out"
  fi

  echo "-- memory over 500 channel switches" >&2
  timeout 300 "$build/memory_bench" "$repo/tests/data" 500 >"$tmp/memory.txt" 2>>"$tmp/memory.log" &&
    sed 's/^/mem_/' "$tmp/memory.txt" >>"$out"
  return 0
}

if [ "${1:-}" = --inner ]; then
  inner "$2"
  exit 0
fi

# --- outer part ---------------------------------------------------------------------

missing=()
for tool in cmake ninja xvfb-run xdotool pulseaudio pactl sox mpv hyperfine python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench.sh: missing ${missing[*]}; run scripts/install-deps.sh test" >&2
  exit 1
fi

echo "-- build ($build)" >&2
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYER_TESTS=ON >/dev/null || exit 1
targets=(channel-player hover_bench browser_bench folder_bench gap_bench memory_bench)
ninja -C "$build" "${targets[@]}" >/dev/null || {
  echo "bench.sh: the build failed (is libbenchmark-dev installed?)" >&2
  exit 1
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "-- twenty one-second wav files" >&2
mkdir -p "$tmp/one" "$tmp/many"
for i in $(seq -w 1 20); do
  sox -n -r 44100 -c 2 -b 16 "$tmp/many/tone$i.wav" synth 1 sine 440 gain -10 || exit 1
done
cp "$tmp/many/tone01.wav" "$tmp/one/"

echo "-- hover pass, big folder" >&2
bench_json() {  # bench_json BINARY FILE
  timeout 300 "$1" --benchmark_format=json --benchmark_min_time=0.5 >"$2" 2>/dev/null
}
bench_json "$build/hover_bench" "$tmp/hover.json"
bench_json "$build/folder_bench" "$tmp/folder.json"
# Median over a few repetitions would hide nothing here: each figure is a mean of many runs.
gb() {  # gb FILE NAME UNIT: the real time of one benchmark in UNIT
  python3 - "$@" <<'EOF'
import json, sys
path, name, unit = sys.argv[1:4]
scale = {"ns": 1, "us": 1e3, "ms": 1e6}
try:
    for b in json.load(open(path))["benchmarks"]:
        if b["name"] == name:
            print(round(b["real_time"] * scale[b["time_unit"]] / scale[unit], 3))
except Exception:
    pass
EOF
}

echo "-- the real program, sound and memory (a few minutes)" >&2
timeout 1500 "$repo/scripts/with-pulse.sh" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash "$repo/scripts/bench.sh" --inner "$tmp"

declare -A r
if [ -f "$tmp/results" ]; then
  while IFS='=' read -r k v; do r[$k]=$v; done <"$tmp/results"
fi
get() { echo "${r[$1]:-}"; }

# verdict VALUE OP LIMIT: "yes", "NO", or "?" when nothing was measured.
verdict() {
  [ -n "$1" ] || { echo "?"; return; }
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
    ok = (op == "<=") ? (v <= l) : (v < l); print ok ? "yes" : "NO" }'
}
mb() { [ -n "$1" ] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
or_na() { if [ -n "$1" ]; then echo "$1"; else echo "not measured"; fi; }

hover=$(gb "$tmp/hover.json" "BM_HoverPassStill/muted:0" ns)
list_logic=$(gb "$tmp/folder.json" BM_OpenFolderLogic ms)
list_shown=$(gb "$tmp/folder.json" BM_OpenFolderShown ms)
all_build=$(gb "$tmp/folder.json" BM_PlayAllFolderBuild ms)
shuffle_build=$(gb "$tmp/folder.json" BM_PlayShuffleFolderBuild ms)
gap=$(get gap_advance_ms)
gap_engine=$(get gap_engine_advance_ms)
gap_mpv=$(get mpv_advance_ms)
ratio=""
if [ -n "$gap" ] && [ -n "$gap_mpv" ]; then
  ratio=$(awk -v a="$gap" -v b="$gap_mpv" 'BEGIN { if (b > 0) printf "x%.1f", a / b; else print "ratio n/a, mpv <= 0" }')
fi
gap_ok=$(verdict "$gap" "<=" 15)
if [ "$gap_ok" = yes ] && [ -n "$gap_mpv" ]; then gap_ok=$(verdict "$gap" "<=" "$gap_mpv"); fi
rss_idle=$(mb "$(get rss_idle_program_kb)")
rss50=$(mb "$(get mem_rss_50_kb)")
rss500=$(mb "$(get mem_rss_last_kb)")
growth=$(get mem_growth_pct)

row() { printf '| %-40s | %-26s | %-44s | %-4s |\n' "$@"; }
echo
row "figure" "target" "measured" "met"
row "----------------------------------------" "--------------------------" \
  "--------------------------------------------" "----"
row "launch to the window mapped (median/10)" "<= 300 ms" "$(or_na "$(get launch_ms)") ms" \
  "$(verdict "$(get launch_ms)" "<=" 300)"
row "gap per advance, Play All Folder" "<= 15 ms and <= mpv" \
  "$(or_na "$gap") ms; mpv $(or_na "$gap_mpv") ms; $(or_na "$ratio")" "$gap_ok"
row "  (same, engine into a silent clock)" "-" "$(or_na "$gap_engine") ms" "-"
row "idle CPU, hover timer running" "< 0.3 % of one core" "$(or_na "$(get idle_cpu_pct)") %" \
  "$(verdict "$(get idle_cpu_pct)" "<" 0.3)"
row "RSS idle after start" "<= 80 MB" "$(or_na "$rss_idle") MB" \
  "$(verdict "$rss_idle" "<=" 80)"
row "RSS after 500 vs 50 channel switches" "<= +10 %" \
  "$(or_na "$rss50") -> $(or_na "$rss500") MB ($(or_na "$growth") %)" \
  "$(verdict "$growth" "<=" 10)"
row "list 30,000 files, eight switches on" "<= 100 ms" \
  "$(or_na "$list_shown") ms shown ($(or_na "$list_logic") logic)" \
  "$(verdict "$list_shown" "<=" 100)"
row "Play All Folder queue of 30,000" "<= 20 ms" "$(or_na "$all_build") ms" \
  "$(verdict "$all_build" "<=" 20)"
row "Play Shuffle Folder queue" "<= 20 ms" "$(or_na "$shuffle_build") ms" \
  "$(verdict "$shuffle_build" "<=" 20)"
row "hover pass, 41 labels, no change" "<= 5000 ns" "$(or_na "$hover") ns" \
  "$(verdict "$hover" "<=" 5000)"
echo
echo "launch times (ms): $(or_na "$(get launch_all)")"
echo "gap: program single $(or_na "$(get gap_single_ms)") ms, 20 files $(or_na "$(get gap_total_ms)") ms;" \
  "mpv single $(or_na "$(get mpv_single_ms)") ms, 20 files $(or_na "$(get mpv_total_ms)") ms"
echo "gap = (T(20 files) - T(1 file) - 19 s) / 19; the program's from the click to the last end of stream"
