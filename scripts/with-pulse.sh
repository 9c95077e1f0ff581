#!/usr/bin/env bash
# with-pulse.sh CMD [ARGS...]: runs CMD against a private PulseAudio server that has two
# null sinks, "a" (the default) and "b", and nothing else. The server lives in a fresh
# temporary folder and is stopped, and the folder removed, when CMD ends. Exits with
# CMD's status. Works as root (the server warns but runs).
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/with-pulse.XXXXXX") || exit 1
pid=""

cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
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
export XDG_CONFIG_HOME="$dir/home/.config"
export PULSE_RUNTIME_PATH="$dir/runtime/pulse"
export PULSE_STATE_PATH="$dir/state"
export PULSE_SERVER="unix:$dir/native"
# -n: no default.pa, so only these modules are loaded (no hardware, no autodetection).
# Without a session bus the server would try to reach or start one; it needs none.
env -u DBUS_SESSION_BUS_ADDRESS pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --realtime=no --high-priority=no --disable-shm=yes --log-target=stderr --log-level=error \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  -L "module-null-sink sink_name=a" \
  -L "module-null-sink sink_name=b" \
  >"$dir/server.log" 2>&1 &
pid=$!

ready=""
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  if timeout 2 pactl info >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "with-pulse.sh: the private PulseAudio server did not start" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
if ! timeout 5 pactl set-default-sink a; then
  echo "with-pulse.sh: could not make sink a the default" >&2
  exit 1
fi

"$@"
status=$?
exit "$status"
