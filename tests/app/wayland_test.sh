#!/usr/bin/env bash
# Under a Wayland compositor (a headless weston): alone, the program runs on Wayland
# itself and shows the very part of its window that X11 shows on a 1024x768 screen; with
# weston's X server beside it, as on a GNOME desktop, it takes X11 and its window fills the
# screen. Both times it opens in the folder it was started in and makes its data folder.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/weston-helpers.sh"

case_="${1:-}"
if [ "$case_" != wayland ] && [ "$case_" != xwayland ]; then
  # What X11 shows: the same program under Xvfb, as a reference picture.
  reference=$(mktemp --suffix=.png)
  trap 'rm -f "$reference"' EXIT
  with_display 1024x768 bash -c '
    source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
    enter_work
    open_program
    import -window root "$1"' _ "$reference"
  # A session as GNOME's: the desktop says Wayland.
  XDG_SESSION_TYPE=wayland with_weston bash "$0" wayland "$reference"
  XDG_SESSION_TYPE=wayland with_weston --xwayland bash "$0" xwayland
  # An X server named but gone: Wayland serves.
  XDG_SESSION_TYPE=wayland with_weston bash "$0" wayland "$reference" stale-x
  echo "wayland test passed"
  exit 0
fi
reference=${2:-}
[ "$case_" = xwayland ] || [ -s "$reference" ] || fail "no X11 picture to compare with"

enter_work
if [ "$case_" = wayland ]; then
  # The protocol log shows the app id, which the desktop matches to the entry's name.
  export WAYLAND_DEBUG=client
  [ "${3:-}" = stale-x ] && export DISPLAY=:4711
  start_program
  wait_for 30 test -f mpdata/check8.set || fail "no data folder on Wayland"
  shot="$work/shot.png"
  # The same picture as X11's, compared region by region (the hover colours aside), once
  # weston's fade-in is over.
  differs=""
  same_as_x11() {
    weston_shot "$shot" || return 1
    for r in "$(sx 24) $(sy 32) 720 17" "$(sx 24) $(sy 736) 720 17" "$(sx 808) $(sy 520) 56 17" \
      "$(sx 24) $(sy 352) 137 186" "$(sx 168) $(sy 344) 49 193" "$(sx 811) $(sy 627) 145 121" \
      "$(sx 752) $(sy 64) 201 50"; do
      # shellcheck disable=SC2086
      if regions_differ "$shot" "$reference" $r; then
        differs=$r
        return 1
      fi
    done
  }
  if ! wait_for 20 same_as_x11; then
    cp "$shot" "${PLAYER_BINARY_DIR:-/tmp}/wayland-shot.png" 2>/dev/null || true
    fail "the Wayland window differs from X11's in the region $differs"
  fi
  grep -q 'set_app_id("net.channelplayer.ChannelPlayer")' "$work/out.log" ||
    fail "the app id is not the desktop entry's name"
  if [ "${3:-}" = stale-x ]; then
    grep -q 'could not connect to display :4711' "$work/out.log" || fail "no word of the X server"
  fi
  # Nothing of weston's own shows: the window covers the whole screen.
  if region_lit "$shot" 0 0 1024 4 && ! region_lit "$reference" 0 0 1024 4; then
    fail "the top of the screen is not the window's"
  fi
else
  start_program
  id=$(wait_window '^Form1$' 30) || fail "no X11 window beside Wayland"
  wait_for 30 test -f mpdata/check8.set || fail "no data folder under XWayland"
  # The window manager may map the window at its own place first and move it to the one
  # asked for a moment later.
  at_place() {
    geometry=$(xwininfo -id "$id")
    grep -q 'Absolute upper-left X: *0$' <<<"$geometry" &&
      grep -q 'Absolute upper-left Y: *0$' <<<"$geometry" &&
      grep -q 'Width: 1024$' <<<"$geometry" && grep -q 'Height: 768$' <<<"$geometry"
  }
  wait_for 5 at_place || fail "the window does not fill the screen: $geometry"
fi
