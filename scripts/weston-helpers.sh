# Helpers for tests that run the program under a headless weston, a Wayland compositor
# with no screen of its own. Source this file (after xvfb-helpers.sh).

# with_weston [--xwayland] CMD...: runs CMD with WAYLAND_DISPLAY naming a fresh headless
# weston of 1024x768 and no DISPLAY; with --xwayland also with DISPLAY naming weston's
# own X server. `weston-screenshooter` works inside; weston's log is $WESTON_LOG.
with_weston() {
  local xwayland=()
  [ "${1:-}" = --xwayland ] && { xwayland=(--xwayland); shift; }
  local runtime status=0 wpid
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  (
    export XDG_RUNTIME_DIR=$runtime WESTON_LOG=$runtime/weston.log
    unset DISPLAY WAYLAND_DISPLAY
    # The pixman renderer and --debug let weston-screenshooter take the screen.
    weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=768 \
      --socket=wayland-test --idle-time=0 "${xwayland[@]}" >"$WESTON_LOG" 2>&1 &
    wpid=$!
    trap 'kill "$wpid" 2>/dev/null; wait "$wpid" 2>/dev/null' EXIT
    wait_for 20 test -S "$runtime/wayland-test" || { cat "$WESTON_LOG" >&2; fail "weston did not start"; }
    export WAYLAND_DISPLAY=wayland-test
    if [ ${#xwayland[@]} -gt 0 ]; then
      wait_for 20 grep -q 'xserver listening on display' "$WESTON_LOG" ||
        { cat "$WESTON_LOG" >&2; fail "weston started no X server"; }
      DISPLAY=$(grep -o 'listening on display :[0-9]*' "$WESTON_LOG" | grep -o ':[0-9]*$')
      export DISPLAY
    fi
    "$@"
  ) || status=$?
  rm -rf "$runtime"
  return "$status"
}

# weston_shot FILE: the whole of weston's screen as a PNG.
weston_shot() {
  local dir
  dir=$(mktemp -d)
  (cd "$dir" && weston-screenshooter >/dev/null 2>&1) || { rm -rf "$dir"; return 1; }
  mv "$dir"/wayland-screenshot-*.png "$1"
  rm -rf "$dir"
}
