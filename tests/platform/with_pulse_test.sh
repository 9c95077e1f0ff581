#!/usr/bin/env bash
# The private sound server script: two sinks with "a" the default, the helpers read them,
# CMD's status comes back, and the server and its folder are gone afterwards.
set -uo pipefail
src=${PLAYER_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

out=$("$src/scripts/with-pulse.sh" bash -c '
  source "$1/scripts/pulse-helpers.sh"
  echo "server $PULSE_SERVER"
  pactl info | sed -n "s/^Default Sink: /default /p"
  pactl list short sinks | cut -f2 | tr "\n" " " | sed "s/^/sinks /;s/ $//"; echo
  pactl set-sink-volume a 25% 50%
  echo "volume $(sink_volume a)"
  echo "level $(monitor_level b 1)"
  exit 7' _ "$src")
status=$?

[ "$status" -eq 7 ] || fail "exit status $status, not 7"
grep -qx "default a" <<<"$out" || fail "default sink is not a: $out"
grep -qx "sinks a b" <<<"$out" || fail "sinks are not a and b: $out"
grep -qx "volume 16384 32768" <<<"$out" || fail "sink_volume: $out"
grep -qE "^level 0(\.0+)?$" <<<"$out" || fail "a silent sink's level: $out"

socket=$(sed -n 's/^server unix://p' <<<"$out")
[ -n "$socket" ] || fail "no server address: $out"
[ ! -e "$(dirname "$socket")" ] || fail "temporary folder left behind"
PULSE_SERVER="unix:$socket" timeout 5 pactl info >/dev/null 2>&1 && fail "server still answers"
echo "ok"
