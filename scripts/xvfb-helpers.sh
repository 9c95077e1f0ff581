# Helpers for tests that drive the real program under Xvfb. Source this file.
source "$(dirname "${BASH_SOURCE[0]}")/shell-helpers.sh"

# Display numbers are looked for from PLAYER_XVFB_FIRST on (xvfb-run's own default, 99,
# when unset), so that checks running beside the test suite do not race it for one.
xvfb_first=()
[ -n "${PLAYER_XVFB_FIRST:-}" ] && xvfb_first=(-n "$PLAYER_XVFB_FIRST")

# The server is kept from resetting when its last client leaves: a reset drops a client
# that connects at that moment, as a program started right after another ended does.
xvfb_args="-nolisten tcp -noreset"

# with_display WxH CMD...: runs CMD with DISPLAY on a fresh Xvfb screen of that size.
with_display() {
  local size=$1; shift
  xvfb-run -a "${xvfb_first[@]}" -s "-screen 0 ${size}x24 $xvfb_args" "$@"
}

# wait_window NAME [SECONDS]: prints the id of the first window whose name matches.
wait_window() {
  local name=$1 seconds=${2:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# region_lit FILE X Y W H: true when some pixel of the screen region is not black.
region_lit() {
  local max
  max=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$max" 'BEGIN { exit !(m > 0.2) }'
}

# region_yellow FILE X Y W H: true when some pixel of the region is (near) yellow: a lit label.
region_yellow() {
  local max
  max=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 25% -fill black +opaque yellow \
    -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$max" 'BEGIN { exit !(m > 0.2) }'
}

# wait_exit PID [SECONDS]: true when the process ends within the time.
wait_exit() {
  local pid=$1 seconds=${2:-10}
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# regions_differ FILE1 FILE2 X Y W H: true when the two screenshots differ in some pixel
# of the region (a moving picture changes between two shots taken apart in time).
regions_differ() {
  local max
  max=$(convert "$1" "$2" -crop "${5}x${6}+${3}+${4}" +repage -compose difference -composite \
    -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$max" 'BEGIN { exit !(m > 0.05) }'
}

# region_red FILE X Y W H: true when some pixel of the region is (near) pure red.
region_red() {
  local max
  max=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 25% -fill black +opaque red \
    -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$max" 'BEGIN { exit !(m > 0.2) }'
}

# wait_moving PREFIX X Y W H [SECONDS]: true when two screenshots taken 300 ms apart differ
# inside the screen region, tried again until the time is up. The last pair is kept as
# PREFIX-1.png and PREFIX-2.png.
wait_moving() {
  local prefix=$1 seconds=${6:-10} deadline
  deadline=$((SECONDS + seconds))
  while :; do
    import -window root "$prefix-1.png"
    sleep 0.3
    import -window root "$prefix-2.png"
    regions_differ "$prefix-1.png" "$prefix-2.png" "$2" "$3" "$4" "$5" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
  done
}

# on_screen WxH SCRIPT [ARGS...]: runs SCRIPT again, with "inside" as its first argument,
# on a fresh Xvfb screen of that size. Scripts start with:
#   [ "${1:-}" = inside ] || on_screen 1024x768 "$0"
on_screen() {
  local size=$1 script=$2
  shift 2
  exec xvfb-run -a "${xvfb_first[@]}" -s "-screen 0 ${size}x24 $xvfb_args" bash "$script" inside "$@"
}

# enter_work: makes a fresh working folder $work and goes there. At exit the program
# ($pid) is stopped, its log is shown if the script failed, and the folder is removed.
enter_work() {
  work=$(mktemp -d)
  trap leave_work EXIT
  cd "$work"
}

leave_work() {
  local status=$?
  # No pid yet when the script failed before the program started; "kill 0" would end
  # every process of the group, the test runner included.
  if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ "$status" -ne 0 ] && [ -f "$work/out.log" ]; then
    echo "--- program log ---" >&2
    cat "$work/out.log" >&2
  fi
  rm -rf "$work"
}

# wait_for SECONDS CMD...: true as soon as CMD succeeds, tried every 0.1 s for that long.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Screen position of a point of Form1, whose origin is at (-24, -26) on a 1024x768 screen.
sx() { echo $(($1 - 24)); }
sy() { echo $(($1 - 26)); }
at() { xdotool mousemove "$(sx "$1")" "$(sy "$2")"; }
# click X Y: a left click at that point of Form1.
click() { at "$1" "$2"; xdotool click 1; }

# The program's CPU time so far, in clock ticks (user + system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# N empty .mp3 files in the current folder, named 0000.mp3 on.
empty_mp3s() { local i; for i in $(seq -w 0 $(($1 - 1))); do : >"$i.mp3"; done; }

# title_shown: true when the main window has painted its title.
title_shown() {
  import -window root "$work/ready.png" 2>/dev/null &&
    region_lit "$work/ready.png" "$(sx 752)" "$(sy 64)" 201 34
}

# open_program [SETUP...]: start_program, then waits until Form1 is on the screen and
# painted, so that clicks reach a window that is ready for them.
open_program() {
  start_program "$@"
  if ! wait_window '^Form1$' 20 >/dev/null; then
    kill -0 "$pid" 2>/dev/null || echo "the program ended before its window opened" >&2
    xdpyinfo >/dev/null 2>&1 || echo "the X server $DISPLAY does not answer" >&2
    fail "the window did not open"
  fi
  wait_for 10 title_shown || fail "the window did not paint its title"
}

# in_own_mount_namespace SCRIPT: runs SCRIPT again as "SCRIPT alone" in a mount namespace
# of its own, so that nobody else sees its mounts and they go with it; where none can be
# made (a chroot, whose root is no mount point), the test is skipped (77).
in_own_mount_namespace() {
  unshare -m --propagation private true 2>/dev/null || {
    echo "no private mount namespace here: skipped" >&2
    exit 77
  }
  exec unshare -m --propagation private bash "$1" alone
}

# start_program [SETUP...]: runs the program in the working folder (made first if there is
# none yet), after running SETUP there if given, with its log in $work/out.log; sets $pid.
start_program() {
  [ -n "${work:-}" ] || enter_work
  [ $# -gt 0 ] && "$@"
  unset QT_QPA_PLATFORM
  "$PLAYER_EXE" >"$work/out.log" 2>&1 &
  pid=$!
}
