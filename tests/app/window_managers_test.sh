#!/usr/bin/env bash
# The real program under the window managers of the common desktops (openbox, GNOME's
# mutter, KDE's kwin, Xfce's xfwm4), which keep windows on the screen: the screen shows
# what it shows on a bare X server, pixel for pixel. Under each the keyboard works without
# a click: Enter hides the controls and Esc brings them back, at start and again after Esc
# from the enlarged window; the enlarged window has no task-bar button; and the window
# manager's close of the main window ends the program while the enlarged window is open.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/bus-helpers.sh"

declare -A wm_command=(
  [openbox]="openbox"
  [mutter]="mutter --x11 --replace --sm-disable"
  [kwin]="kwin_x11 --replace"
  [xfwm4]="xfwm4 --replace"
)
wms=(${PLAYER_WINDOW_MANAGERS:-openbox mutter kwin xfwm4})
missing=()
for wm in "${wms[@]}"; do
  read -r exe _ <<<"${wm_command[$wm]}"
  command -v "$exe" >/dev/null || missing+=("$wm")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "not installed: ${missing[*]} (scripts/install-deps.sh test installs them)"
  exit 77
fi

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
close_request=${PLAYER_BINARY_DIR:?}/close_request
[ -x "$close_request" ] || fail "no $close_request: build the tests first"
start_bus
# The window managers keep their settings and sockets in a home of their own.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=30" \
  -f lavfi -i "testsrc=size=64x48:rate=25:duration=30" -c:v mpeg1video -b:v 200k \
  -c:a mp2 -b:a 64k -ac 1 -f mpeg a.mpg

wm_pid=""
stop_wm() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
  fi
}
trap 'stop_wm; leave_bus' EXIT

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_wm() {
  xprop -root -remove _NET_SUPPORTING_WM_CHECK
  ${wm_command[$1]} >"$work/$1.log" 2>&1 &
  wm_pid=$!
  wait_for 20 wm_running || { cat "$work/$1.log" >&2; fail "$1 did not start"; }
  sleep 1  # it takes the screen's existing windows in hand
}

# settled FILE: a screenshot taken once two in a row, 300 ms apart, are the same (a window
# manager may move or resize a window a moment after mapping it).
settled() {
  local deadline=$((SECONDS + 10))
  import -window root "$1"
  while :; do
    sleep 0.3
    import -window root "$work/next.png"
    [ "$(compare -metric AE "$1" "$work/next.png" null: 2>&1)" = 0 ] && return 0
    mv "$work/next.png" "$1"
    [ "$SECONDS" -lt "$deadline" ] || return 1
  done
}

# differing FILE1 FILE2: the number of pixels the two screenshots differ in.
differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true; }

half=($(sx 808) $(sy 208) 136 17)  # "Half Size Display"
controls_shown() { import -window root "$work/keys.png" && region_lit "$work/keys.png" "${half[@]}"; }
controls_hidden() { ! controls_shown; }

# keys_work WHEN: Enter hides the controls and Esc brings them back, with no click first.
keys_work() {
  xdotool key Return
  wait_for 3 controls_hidden || fail "$wm: Enter did not hide the controls $1"
  xdotool key Escape
  wait_for 3 controls_shown || fail "$wm: Esc did not bring the controls back $1"
}

run_under() {
  wm=$1
  [ "$wm" = bare ] || start_wm "$wm"
  xdotool mousemove 600 740  # over no label
  open_program
  settled "$work/$wm.png" || fail "$wm: the screen does not settle"
  if [ "$wm" = bare ]; then
    cp "$work/bare.png" "${PLAYER_BINARY_DIR:-$work}/window-bare.png" 2>/dev/null || true
  else
    cp "$work/$wm.png" "${PLAYER_BINARY_DIR:-$work}/window-$wm.png" 2>/dev/null || true
    n=$(differing "$work/bare.png" "$work/$wm.png")
    [ "$n" = 0 ] || fail "$wm: the screen differs from the bare X server's in $n pixels \
($(convert "$work/bare.png" "$work/$wm.png" -compose difference -composite -threshold 3% -trim \
      -format '%wx%h%X%Y' info:))"
  fi
  id=$(wait_window '^Form1$')
  keys_work "at start"

  click 60 360   # a.mpg
  wait_status Playing "$wm: a.mpg clicked"
  click 830 264  # Triple Size Display
  form3=$(wait_window '^Form3$' 10) || fail "$wm: Form3 did not open"
  xprop -id "$form3" _NET_WM_STATE | grep -qF _NET_WM_STATE_SKIP_TASKBAR ||
    fail "$wm: Form3 has a task-bar button: $(xprop -id "$form3" _NET_WM_STATE)"
  sleep 0.5
  xdotool key Escape
  wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Form3\$' >/dev/null 2>&1" ||
    fail "$wm: Esc did not close Form3"
  keys_work "after Form3"

  # The window manager's close of the main window, the enlarged window open.
  click 830 264
  wait_window '^Form3$' 10 >/dev/null || fail "$wm: Form3 did not open again"
  "$close_request" "$id" || fail "$wm: the close request could not be sent"
  wait_exit "$pid" 2 || fail "$wm: the main window's close left the program running"
  pid=""
  stop_wm
  echo "$wm: as on a bare X server"
}

for wm in bare "${wms[@]}"; do run_under "$wm"; done
echo "window managers test passed"
