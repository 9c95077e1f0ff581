#!/usr/bin/env bash
# The real program under Xvfb: a folder of 500,000 media files opened in the folder list.
# The window keeps answering throughout (a label under the pointer lights and goes out
# again within 200 ms each time), and the media file list then shows the folder.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"
probe="${PLAYER_BINARY_DIR:?}/answer_probe"
[ -x "$probe" ] || fail "no $probe: build the tests first"

enter_work
mkdir big
(cd big && seq 0 499999 | sed 's/.*/track &.mp3/' | tr '\n' '\0' | xargs -0 touch)
open_program

# Dir1 lists "/", the folders of the working folder's path, then its subfolders: "big"
# comes right after the working folder. Rows are 13 px apart, the first in the middle at 264.
depth=$(tr -cd / <<<"$work" | wc -c)
[ "$depth" -le 3 ] || fail "the working folder $work lies too deep for the folder list's rows"
big_row=$((264 + 13 * (depth + 1)))
files=($(sx 28) $(sy 356) 120 170)  # inside the media file list's frame
import -window root "$work/before.png"
if region_lit "$work/before.png" "${files[@]}"; then fail "the media file list is not empty at first"; fi

# Double-click "big", then at once keep lighting "Half Size Display" and putting it out.
at 60 "$big_row"
xdotool click --repeat 2 --delay 60 1
probe_ok=0
"$probe" 4 200 "$(sx 808)" "$(sy 208)" 136 17 || probe_ok=$?
[ "$probe_ok" -eq 0 ] || fail "the window did not answer within 200 ms while the folder was read"

listed() {
  import -window root "$work/after.png" && region_lit "$work/after.png" "${files[@]}"
}
wait_for 20 listed || fail "the media file list does not show the big folder"
echo "big folder test passed"
