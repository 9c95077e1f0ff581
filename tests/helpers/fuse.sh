# shellcheck shell=bash
# The FUSE file systems of the whole-program tests, each mounted on a folder of the working
# folder and gone at exit. Sourced after scripts/xvfb-helpers.sh, by a script that starts
# with:
#   needs_fuse TOOL...
#   [ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
#   [ "${1:-}" = inside ] || on_screen 1024x768 "$0"
#   enter_work; fuse_cleanup_at_exit

# needs_fuse TOOL...: skips the test (77) unless it runs as root, with /dev/fuse and the
# helpers built.
needs_fuse() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to mount a file system"
    exit 77
  fi
  local tool
  for tool in "$@"; do
    if [ ! -x "${PLAYER_BINARY_DIR:?}/$tool" ] || [ ! -e /dev/fuse ]; then
      echo "SKIP: needs libfuse3 (the $tool helper) and /dev/fuse"
      exit 77
    fi
  done
}

fuse_pids=()
fuse_points=()
fuse_leave=leave_work
fuse_cleanup() {
  local status=$? p
  for p in "${fuse_pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  for p in "${fuse_points[@]}"; do umount -l "$p" 2>/dev/null || true; done
  (exit "$status") && "$fuse_leave" || "$fuse_leave"
}
# fuse_cleanup_at_exit [LEAVE]: at exit the helpers are killed, their mounts undone, then
# LEAVE (leave_work unless given) runs.
fuse_cleanup_at_exit() {
  fuse_leave=${1:-leave_work}
  trap fuse_cleanup EXIT
}

# mount_fuse TOOL POINT [ARGS...]: mounts the helper on POINT (made here), ARGS before it;
# sets $fuse_pid.
mount_fuse() {
  local tool=$1 point=$2
  shift 2
  mkdir -p "$point"
  "$PLAYER_BINARY_DIR/$tool" "$@" "$point" -f &
  fuse_pid=$!
  disown "$fuse_pid"
  fuse_pids+=("$fuse_pid")
  fuse_points+=("$point")
  wait_for 5 mountpoint -q "$point" || fail "$tool did not mount on $point"
}

# blocks PATH: true when a look-up of PATH does not come back within a second (the kernel
# keeps a look-up's answer for a second: asked again after that).
blocks() {
  sleep 1.2
  stat -L "$1" >/dev/null 2>&1 &
  local p=$!
  disown "$p"
  sleep 1
  kill -0 "$p" 2>/dev/null || return 1
  kill -9 "$p" 2>/dev/null || true
}
