# shellcheck shell=bash
# What the player's whole-program tests on FUSE file systems share, beside the mounts of
# tests/helpers/fuse.sh (sourced here).
source "$(dirname "${BASH_SOURCE[0]}")/fuse.sh"

# moving_clip NAME: a 12 s clip whose picture moves, for the media file list (*.mpg).
moving_clip() {
  ff -f lavfi -i "testsrc=size=320x240:rate=25:duration=12" \
    -c:v mpeg1video -q:v 4 "$1"
}

# threads: the program's thread count now.
threads() { awk '/^Threads:/ { print $2 }' "/proc/$pid/status"; }

# The player's area on the screen.
area=($(sx 256) $(sy 192) 513 395)
# file_row N: clicks row N (from 1) of the media file list.
file_row() { click 60 $((360 + 13 * ($1 - 1))); }
