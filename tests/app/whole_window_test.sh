#!/usr/bin/env bash
# The real window under Xvfb at 1024x768, looked at as a user sees it: every control of
# the layout is drawn where it belongs, a shown one with its caption in its colour, a
# hidden one not at all; at start, after the panel is hidden and shown again, after a
# message box closes and after the enlarged window hands the picture back.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

# Every control of the window as it stands right after start, in window pixels. INK is
# the caption's colour ("-": no caption to see); LEAD the pixels of a check box's own box.
# name       x     y    w    h   ink    state  lead caption
layout='
Command1     1048  0    25   25  -      shown  0 (pointer position)
Label50      1024  8    41   17  -      shown  0 (channel marker)
Label42      24    16   94   17  white  hidden 0 Now Playing...
Label26      128   16   851  17  -      shown  0 (now playing)
Label1       24    32   720  17  white  shown  0 ch.1
Label2       24    48   720  17  white  shown  0 ch.2
Label3       24    64   720  17  white  shown  0 ch.3
Label4       24    80   720  17  white  shown  0 ch.4
Label5       24    96   720  17  white  shown  0 ch.5
Label6       24    112  720  17  white  shown  0 ch.6
Label7       24    129  720  17  white  shown  0 ch.7
Label8       24    144  720  17  white  shown  0 ch.8
Label9       24    160  720  17  white  shown  0 ch.9
Label10      24    176  720  17  white  shown  0 ch.10
Label36      752   64   201  34  white  shown  0 " Kavrel"
Label37      752   96   193  17  white  shown  0 (credit line)
Label43      760   112  213  17  -      shown  0 (mode line)
MediaPlayer1 256   192  513  395 -      shown  0 (player)
Label21      808   208  136  17  white  shown  0 Half Size Display
Label39      24    211  130  17  white  shown  0 Play Data Selector
Label22      808   224  136  17  white  shown  0 Default Size Display
Drive1       24    232  70   20  white  shown  0 (drive list)
Label23      808   240  136  17  white  shown  0 Double Size Display
Label53      808   256  152  17  white  shown  0 Triple Size Display
Dir1         24    257  131  90  white  shown  0 (folder list)
Label24      808   272  152  17  white  shown  0 Full  Screen Display
Label25      808   296  152  17  white  shown  0 Control Panel Show
Label41      808   320  85   17  white  shown  0 Audio Mute
Label51      808   336  85   17  white  shown  0 Audio Level
Text2        904   336  41   14  white  hidden 0 32678
Label52      952   336  21   17  white  hidden 0 off
Check1       168   344  49   25  white  shown  14 mpg
HScroll1     808   352  161  12  -      hidden 0 (audio slider)
File2        24    352  137  186 -      shown  0 (media file list)
Check2       168   368  49   25  white  shown  14 mp3
Label38      808   384  105  17  white  shown  0 Play All ch.
Check3       168   392  49   25  white  shown  14 avi
Label40      808   400  117  17  white  shown  0 Play Shuffle ch.
Check4       168   416  49   25  white  shown  14 wav
Label48      808   424  56   17  white  shown  0 Skip
Check5       168   440  49   25  white  shown  14 mid
Label49      808   440  56   17  white  shown  0 Back
Check6       168   464  49   25  white  shown  14 asf
Label44      808   464  157  17  white  shown  0 Reset
Check7       168   488  49   25  white  shown  14 mov
Label45      808   488  168  17  white  shown  0 Pause
Label35      808   504  56   17  white  shown  0 Stop
Check8       168   512  49   25  white  shown  14 au
Label27      808   520  56   17  white  shown  0 End
Label46      24    544  104  17  white  shown  0 Play All Folder
Label47      24    560  136  17  white  shown  0 Play Shuffle Folder
Label11      24    592  720  17  white  shown  0 ch.11
Label12      24    608  720  17  white  shown  0 ch.12
Label13      24    624  720  17  white  shown  0 ch.13
Label14      24    640  720  17  white  shown  0 ch.14
Label15      24    656  720  17  white  shown  0 ch.15
Label16      24    672  720  17  white  shown  0 ch.16
Label17      24    688  720  17  white  shown  0 ch.17
Label18      24    704  720  17  white  shown  0 ch.18
Label19      24    720  720  17  white  shown  0 ch.19
Label20      24    736  720  17  white  shown  0 ch.20
Label32      813   627  119  17  white  shown  0 Play List Selector
Text1        811   646  113  18  -      shown  0 (play-list name, empty)
Label28      775   647  37   17  white  shown  0 Name
Label30      959   648  41   17  white  shown  0 Save
Label34      926   649  25   17  white  shown  0 .mlt
File1        811   670  145  78  -      shown  0 (play-list files)
Label29      782   670  27   17  white  shown  0 List
Label31      960   675  33   17  white  shown  0 Load
Label33      962   731  25   17  white  shown  0 Del
'

# expected [NAME=INK/STATE ...]: the layout with the given rows changed, e.g.
# "Label42=white/shown", or "panel=-/hidden" for every row but the four the panel leaves.
expected() {
  local rows=$layout change name value
  for change in "$@"; do
    name=${change%%=*} value=${change#*=}
    if [ "$name" = panel ]; then
      rows=$(awk -v ink="${value%/*}" -v st="${value#*/}" '
        NF && $1 !~ /^(Command1|MediaPlayer1|Text2)$/ { $6 = ink; $7 = st } { print }' <<<"$rows")
    else
      rows=$(awk -v n="$name" -v ink="${value%/*}" -v st="${value#*/}" '
        $1 == n { $6 = ink; $7 = st } { print }' <<<"$rows")
    fi
  done
  echo "$rows"
}

# check WHEN [CHANGES...]: the screen now against the layout with those changes.
check() {
  local when=$1 shot="$work/$1.png" report
  shift
  # Away from every label's sensitive rectangle, and a pass or two for it to tell.
  xdotool mousemove 500 400
  sleep 0.6
  import -window root "$shot"
  cp "$shot" "${PLAYER_BINARY_DIR:-/tmp}/whole-window-$when.png" 2>/dev/null || true
  if ! report=$(expected "$@" | "$PLAYER_BINARY_DIR/screen_ink" "$shot" -24 -26); then
    echo "$report" >&2
    fail "$when: the window is not drawn as its layout says"
  fi
  echo "$when: every control as the layout says"
}

enter_work
# A clip for the enlarged window, listed in the media list (mpg is on at start).
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=64x48:rate=25:duration=20" \
  -f lavfi -i "sine=frequency=440:sample_rate=32000:duration=20" \
  -c:v mpeg1video -b:v 200k -c:a mp2 -b:a 64k -ac 1 -f mpeg clip.mpg
open_program

check start File2=white/shown

# Enter hides the panel, Esc shows it again: "Now Playing..." comes back with it.
xdotool key Return
check panel-hidden panel=-/hidden
xdotool key Escape
check panel-shown File2=white/shown Label42=white/shown

# Save with no name says so in a box; the window is whole again once it is closed.
click 970 655
box=$(wait_window '^Play list$' 10) || fail "no message box for a play list without a name"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for 10 bash -c '! xdotool search --onlyvisible --name "^Play list$" >/dev/null 2>&1' ||
  fail "the message box did not close"
check message-closed File2=white/shown Label42=white/shown

# Play the clip, open the enlarged window, and come back with Esc.
click 60 360
wait_moving "$work/playing" "$(sx 256)" "$(sy 192)" 513 395 10 || fail "the clip does not play"
click 830 264
form3=$(wait_window '^Form3$' 10) || fail "the enlarged window did not open"
sleep 1
xdotool windowfocus --sync "$form3" 2>/dev/null || true
xdotool key Escape
wait_for 10 bash -c '! xdotool search --onlyvisible --name "^Form3$" >/dev/null 2>&1' ||
  fail "Esc did not close the enlarged window"
check enlarged-returned File2=white/shown Label42=white/shown Label26=white/shown \
  Label43=white/shown
echo "whole window test passed"
