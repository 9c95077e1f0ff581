# shellcheck shell=bash
# What every measuring script of the benchmark shares. Source it with the run's folder
# in $tmp (made by scripts/bench.sh); figures go to $tmp/results as KEY=VALUE lines.
# Each script ends, at its exit, only the processes it started itself, by their ids.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench_dir=$repo/scripts/bench
build=${BUILD_DIR:-$repo/build-bench}
runs=${BENCH_RUNS:-5}
out=$tmp/results
source "$repo/scripts/first-sound-helpers.sh"
source "$repo/scripts/shell-helpers.sh"

prog_pid=""
ref_pid=""
rec_pid=""

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rec() { echo "$1=$2" >>"$out"; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || true; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }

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

# end_pid PID: ends that one process (TERM, then KILL after five seconds) and reaps it.
end_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# leaf_pid PID: the process that does the work under PID's wrappers (runuser forks the
# player; taskset, env, timeout and cvlc exec or fork it): the descendant reached by
# following the only child, PID itself when it has none.
leaf_pid() {
  local pid=$1 child
  while child=$(cat /proc/"$pid"/task/*/children 2>/dev/null | awk '{ print $1; exit }') &&
    [ -n "$child" ]; do
    pid=$child
  done
  echo "$pid"
}

# The program in the working folder $1, its pid in $prog_pid; `pin` may hold a prefix
# such as taskset.
pin=()
start_program() {
  (cd "$1" && exec ${pin[@]+"${pin[@]}"} "$build/channel-player" >>"$tmp/program.log" 2>&1) &
  prog_pid=$!
}
stop_program() {
  end_pid "$prog_pid"
  prog_pid=""
}

# A reference player: the process started in $ref_pid; ref_player prints the player's own
# pid under the wrappers it was started through (see leaf_pid).
start_ref() {
  "$@" >>"$tmp/ref.log" 2>&1 &
  ref_pid=$!
}
ref_player() { leaf_pid "$ref_pid"; }
stop_ref() {
  [ -n "$ref_pid" ] || return 0
  # The player first: a wrapper that forked it may not hand the signal on.
  local leaf
  leaf=$(leaf_pid "$ref_pid")
  [ "$leaf" = "$ref_pid" ] || end_pid_of_other "$leaf"
  end_pid "$ref_pid"
  ref_pid=""
}
# end_pid_of_other PID: like end_pid for a process that is not this shell's child.
end_pid_of_other() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# A recording of the null sink's monitor into FILE: start_recording FILE [PAREC ARGS...].
start_recording() {
  local file=$1
  shift
  parec -d a.monitor --format=s16le --rate=44100 --channels=2 "$@" >"$file" &
  rec_pid=$!
}
stop_recording() {
  end_pid "$rec_pid"
  rec_pid=""
}

# At exit, whatever way: only the processes started here.
end_started() {
  stop_recording
  stop_ref
  stop_program
}
trap end_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Polls every few milliseconds until a window of the program is mapped; at most $1 s.
# (xdotool search --sync sleeps half a second between its own tries, too coarse here.)
wait_mapped() {
  local deadline=$(($(now_ms) + $1 * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 && return 0
    sleep 0.003
  done
  return 1
}
wait_ref_mapped() {  # wait_ref_mapped SECONDS: a window of the reference player
  local deadline=$(($(now_ms) + $1 * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    xdotool search --onlyvisible --pid "$(ref_player)" >/dev/null 2>&1 && return 0
    sleep 0.003
  done
  return 1
}

# window_geometry ID: prints "X Y WIDTH HEIGHT" of the window.
window_geometry() {
  xdotool getwindowgeometry --shell "$1" |
    awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}

# The pointer over the screen at about 50 moves a second for about $1 seconds, from one
# xdotool process so that starting it is no part of the figure.
move_pointer() {
  local n=$(($1 * 50)) args=() i
  for i in $(seq "$n"); do
    args+=(mousemove $((200 + (i * 7) % 600)) $((200 + (i * 5) % 400)) sleep 0.02)
  done
  xdotool "${args[@]}" 2>/dev/null || true
}
# The same over the right-hand column of button labels as the screen shows them (the
# window's 808..960 x 208..528), so that labels light and go out on most moves.
move_pointer_over_buttons() {
  local n=$(($1 * 50)) args=() i
  for i in $(seq "$n"); do
    args+=(mousemove $((786 + (i * 7) % 150)) $((184 + (i * 13) % 318)) sleep 0.02)
  done
  xdotool "${args[@]}" 2>/dev/null || true
}

mpv_window=(mpv --no-config --really-quiet --vo=x11 --ao=pulse --geometry=1024x768+0+0)
# The video rows run the players on two cores and record on two others.
two_cores=(taskset -c 0,1)
recorder_cores=(taskset -c 2,3)

# distinct_fps X Y W H SECONDS: the screen region recorded at 30 frames a second; how many
# times a second what it shows changes.
distinct_fps() {
  "${recorder_cores[@]}" ffmpeg -hide_banner -loglevel error -f x11grab -framerate 30 \
    -video_size "${3}x${4}" -i "$DISPLAY+$1,$2" -t "$5" -vf "scale=160:90,format=gray" \
    -f rawvideo - 2>>"$tmp/ref.log" | python3 "$bench_dir/distinct_fps.py" 160 90 "$5"
}

# VLC refuses to run as root: as the unprivileged user nobody, which may then reach the
# private sound server's socket and the private screen through a cookie of its own. The
# command is in $tmp/vlc.cmd (one word a line), made once by vlc_setup; vlc_cmd reads it.
vlc_cmd=()
if [ -f "$tmp/vlc.cmd" ]; then mapfile -t vlc_cmd <"$tmp/vlc.cmd"; fi
