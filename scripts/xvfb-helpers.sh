# Helpers for tests that drive the real program under Xvfb. Source this file.

# with_display WxH CMD...: runs CMD with DISPLAY on a fresh Xvfb screen of that size.
with_display() {
  local size=$1; shift
  xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$@"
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
