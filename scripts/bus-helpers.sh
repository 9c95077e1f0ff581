# Helpers for tests that drive the real program on a private session bus. Source after
# xvfb-helpers.sh and call enter_work first.

mpris_name=org.mpris.MediaPlayer2.channel_player
mpris_path=/org/mpris/MediaPlayer2

# start_bus: starts a private session bus for this test and exports its address; at exit
# it is stopped, with everything started by the helpers below, before leave_work runs.
start_bus() {
  local out
  out=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null) ||
    fail "no private session bus"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
  bus_pid=$(sed -n 2p <<<"$out")
  export DBUS_SESSION_BUS_ADDRESS
  trap leave_bus EXIT
}

leave_bus() {
  local status=$?
  [ -n "${monitor_pid:-}" ] && kill "$monitor_pid" 2>/dev/null
  [ -n "${saver_pid:-}" ] && kill "$saver_pid" 2>/dev/null
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
  if [ "$status" -ne 0 ] && [ -f "$work/saver.log" ]; then
    echo "--- screensaver service log ---" >&2
    cat "$work/saver.log" >&2
  fi
  (exit "$status")
  leave_work
}

# start_screensaver: a stand-in screensaver service on the bus, logging each Inhibit and
# UnInhibit to $work/saver.log.
start_screensaver() {
  "$PLAYER_BINARY_DIR/fake_screensaver" >"$work/saver.log" 2>&1 &
  saver_pid=$!
  wait_for 10 grep -q '^ready' "$work/saver.log" || fail "the screensaver service did not start"
}

# watch_signals: logs the program's property changes and Seeked signals to $work/signals.log.
watch_signals() {
  dbus-monitor --session "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='$mpris_path'" \
    "type='signal',interface='org.mpris.MediaPlayer2.Player',member='Seeked',path='$mpris_path'" \
    >"$work/signals.log" 2>&1 &
  monitor_pid=$!
}

# mpris_get PROPERTY: prints the player property as gdbus shows it, e.g. 'Playing'.
mpris_get() {
  gdbus call --session --timeout 5 -d "$mpris_name" -o "$mpris_path" \
    -m org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1" 2>/dev/null
}

# mpris METHOD: calls a method of the player interface.
mpris() {
  gdbus call --session --timeout 5 -d "$mpris_name" -o "$mpris_path" \
    -m "org.mpris.MediaPlayer2.Player.$1" >/dev/null || fail "$1 over the bus failed"
}

status_is() { [ "$(mpris_get PlaybackStatus)" = "(<'$1'>,)" ]; }

# wait_status STATUS WHAT: fails, saying WHAT, unless PlaybackStatus reads STATUS soon.
wait_status() {
  wait_for 10 status_is "$1" || fail "$2: PlaybackStatus is $(mpris_get PlaybackStatus), not $1"
}

title_is() { mpris_get Metadata | grep -qF "'xesam:title': <'$1'>"; }

# holds COUNT: true when the screensaver service has seen COUNT more Inhibits than
# UnInhibits, i.e. COUNT holds are in force (0 or 1).
holds() {
  local on off
  on=$(grep -c '^Inhibit ' "$work/saver.log" || true)
  off=$(grep -c '^UnInhibit ' "$work/saver.log" || true)
  [ $((on - off)) -eq "$1" ]
}
