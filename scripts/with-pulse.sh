#!/usr/bin/env bash
# with-pulse.sh CMD [ARGS...]: runs CMD against a private sound server that speaks the
# PulseAudio protocol and has two null sinks, "a" (the default) and "b", and nothing
# else. PLAYER_SOUND_SERVER chooses the server: "pulseaudio" (the default) or "pipewire"
# (pipewire, wireplumber and pipewire-pulse, as on a Debian 12 desktop). The server lives
# in a fresh temporary folder and is stopped, and the folder removed, when CMD ends.
# Exits with CMD's status. Works as root.
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi
server=${PLAYER_SOUND_SERVER:-pulseaudio}
case "$server" in
  pulseaudio | pipewire) ;;
  *)
    echo "with-pulse.sh: PLAYER_SOUND_SERVER must be pulseaudio or pipewire, not $server" >&2
    exit 2
    ;;
esac

dir=$(mktemp -d "${TMPDIR:-/tmp}/with-pulse.XXXXXX") || exit 1
pids=()

stop() {
  local pid=$1
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  local i
  # The last started goes first: pipewire-pulse, wireplumber, then pipewire.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop "${pids[$i]}"; done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$dir/home" "$dir/runtime" "$dir/state"
chmod 700 "$dir/runtime"
export HOME="$dir/home"
export XDG_RUNTIME_DIR="$dir/runtime"
export PULSE_RUNTIME_PATH="$dir/runtime/pulse"
export PULSE_STATE_PATH="$dir/state"
# pactl info answers once the server is up; $1 names it for the message.
wait_ready() {
  for _ in $(seq 100); do
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || break 2; done
    timeout 2 pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "with-pulse.sh: the private $1 server did not start" >&2
  cat "$dir"/*.log >&2
  exit 1
}

start_pulseaudio() {
  export PULSE_SERVER="unix:$dir/native"
  # -n: no default.pa, so only these modules are loaded (no hardware, no autodetection).
  # Without a session bus the server would try to reach or start one; it needs none.
  env -u DBUS_SESSION_BUS_ADDRESS pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --realtime=no --high-priority=no --disable-shm=yes --log-target=stderr --log-level=error \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=a" \
    -L "module-null-sink sink_name=b" \
    >"$dir/server.log" 2>&1 &
  pids+=($!)
  wait_ready PulseAudio
}

start_pipewire() {
  export PULSE_SERVER="unix:$dir/runtime/pulse/native"
  export XDG_STATE_HOME="$dir/state"
  export PIPEWIRE_RUNTIME_DIR="$dir/runtime"
  # The session manager with nothing but the policy: no hardware monitors, no D-Bus
  # portal, and no restore state, so that no volume or default a run set comes back.
  local wp="$XDG_CONFIG_HOME/wireplumber"
  mkdir -p "$wp/main.lua.d" "$wp/bluetooth.lua.d"
  cat >"$wp/main.lua.d/51-private-test-server.lua" <<'LUA'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
device_defaults.properties["use-persistent-storage"] = false
stream_defaults.enabled = false
LUA
  cat >"$wp/bluetooth.lua.d/51-private-test-server.lua" <<'LUA'
bluez_monitor.enabled = false
LUA
  # Without a session bus each would try to reach or start one; they need none.
  local run=(env -u DBUS_SESSION_BUS_ADDRESS PIPEWIRE_LOG_SYSTEMD=false)
  "${run[@]}" pipewire >"$dir/pipewire.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -S "$dir/runtime/pipewire-0" ] && break
    sleep 0.05
  done
  "${run[@]}" wireplumber >"$dir/wireplumber.log" 2>&1 &
  pids+=($!)
  "${run[@]}" pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
  pids+=($!)
  wait_ready PipeWire
  local sink
  for sink in a b; do
    timeout 5 pactl load-module module-null-sink "sink_name=$sink" >/dev/null || {
      echo "with-pulse.sh: could not make sink $sink" >&2
      exit 1
    }
  done
}

mkdir -p "$dir/config"
export XDG_CONFIG_HOME="$dir/config"
"start_$server"
# PipeWire's session manager takes the choice over a moment after pactl returns.
default=""
if timeout 5 pactl set-default-sink a; then
  for _ in $(seq 100); do
    default=$(timeout 2 pactl get-default-sink 2>/dev/null) || true
    [ "$default" = a ] && break
    sleep 0.05
  done
fi
if [ "$default" != a ]; then
  echo "with-pulse.sh: could not make sink a the default" >&2
  exit 1
fi

"$@"
status=$?
exit "$status"
