#!/usr/bin/env bash
# vlc_setup.sh TMP: how VLC is started in this run, written to TMP/vlc.cmd one word a line
# (no file: VLC is not measured). VLC refuses to run as root, so as root it runs as the
# user nobody, with a cookie for the private screen that only nobody can read and the
# private sound server's socket opened to it.
set -euo pipefail
tmp=$1
command -v cvlc >/dev/null || exit 0
if [ "$(id -u)" != 0 ]; then
  printf '%s\n' cvlc --quiet >"$tmp/vlc.cmd"
  exit 0
fi
id nobody >/dev/null 2>&1 && command -v runuser >/dev/null && command -v xauth >/dev/null || exit 0
sock=${PULSE_SERVER#unix:}
# Every folder on the way to the socket is private to root (PipeWire's lies deeper).
d=$(dirname "$sock")
while [ "$d" != / ] && [ "$(stat -c %u "$d")" = 0 ] && [ "$(stat -c %a "$d")" = 700 ]; do
  chmod 711 "$d"
  d=$(dirname "$d")
done
chmod 777 "$sock"
# This display's cookie alone, in a folder and a file of nobody's own (mode 700 and 600).
own=$tmp/vlc-home
mkdir -m 700 "$own"
chown nobody "$own"
xauth -f "${XAUTHORITY:-$HOME/.Xauthority}" nextract - "$DISPLAY" |
  runuser -u nobody -- sh -c 'umask 077 && : >"$1" && xauth -f "$1" nmerge -' sh "$own/xauth"
printf '%s\n' runuser -u nobody -- env "PULSE_SERVER=$PULSE_SERVER" "DISPLAY=$DISPLAY" \
  "XAUTHORITY=$own/xauth" "HOME=$own" cvlc --quiet >"$tmp/vlc.cmd"
