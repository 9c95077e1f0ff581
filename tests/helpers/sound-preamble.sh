# The start of each whole-program test on the private sound server: strict mode, the
# shared helpers, a fresh 1024x768 screen, and no run without the server. Source it
# first, before anything else:
#   source "$PLAYER_SOURCE_DIR/tests/helpers/sound-preamble.sh"
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/pulse-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"
[ -n "${PULSE_SERVER:-}" ] || fail "no private sound server: run under scripts/with-pulse.sh"
# The server is shared with the tests before, which may have left its sink quiet: each
# test starts at full volume, unmuted.
pactl set-sink-volume a 65536 || fail "the sink's volume cannot be set"
pactl set-sink-mute a 0 || fail "the sink cannot be unmuted"
