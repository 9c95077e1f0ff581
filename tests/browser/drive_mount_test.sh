#!/usr/bin/env bash
# The real program under Xvfb: a volume mounted after start joins the drive list, and the
# lists move onto it when it is picked; unmounted while shown, it leaves the list and the
# lists go back to the root. Needs root (it mounts tmpfs, in a mount namespace of its
# own, over an /mnt of its own); skipped otherwise.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root to mount a file system"
  exit 77
fi
[ "${1:-}" = inside ] || [ "${1:-}" = alone ] || in_own_mount_namespace "$0"
[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

enter_work
mount -t tmpfs mnt /mnt  # only this test's namespace sees it
mkdir home
export HOME="$work/home"  # drives: "/", the home folder, then the volumes
open_program

drive=($(sx 24) $(sy 232) 70 20)
files=($(sx 28) $(sy 356) 120 170)  # inside the media file list's frame
shot() { import -window root "$work/$1.png"; }
# Picks the last drive: the combo box takes focus with a click on it, End picks.
pick_last() {
  at 40 242
  xdotool click 1
  sleep 0.3
  xdotool key Escape
  sleep 0.2
  xdotool key End
  xdotool mousemove 500 700
  sleep 0.5
}
pick_first() {
  at 40 242
  xdotool click 1
  sleep 0.3
  xdotool key Escape
  sleep 0.2
  xdotool key Home
  xdotool mousemove 500 700
  sleep 0.5
}

shot root
pick_last  # the home folder, so far the last drive
shot home
regions_differ "$work/root.png" "$work/home.png" "${drive[@]}" ||
  fail "the drive list did not move to the home folder"
pick_first

mkdir /mnt/stick  # after start, as a desktop makes a mount point
mount -t tmpfs stick /mnt/stick
touch /mnt/stick/s.mp3
sleep 1
pick_last
on_stick() { shot stick && region_lit "$work/stick.png" "${files[@]}"; }
wait_for 5 on_stick || fail "the volume mounted after start is not in the drive list"

umount /mnt/stick
back_at_root() {
  shot gone && ! regions_differ "$work/root.png" "$work/gone.png" "${drive[@]}" &&
    ! region_lit "$work/gone.png" "${files[@]}"
}
wait_for 5 back_at_root || fail "the lists did not go back to the root when the volume went"
pick_last
shot last
regions_differ "$work/home.png" "$work/last.png" "${drive[@]}" &&
  fail "the unmounted volume is still in the drive list"
echo "drive mount test passed"
