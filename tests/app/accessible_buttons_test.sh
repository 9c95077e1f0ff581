#!/usr/bin/env bash
# The real window as a screen reader meets it, over AT-SPI on a private session bus: the 41
# button labels are push buttons, each found by its caption, told apart from the texts
# beside them; pressing "Reset" through its action does what a click does (its caption on
# the screen and its name change), and pressing "End" ends the program. The application
# is listed as "Channel Player" while its window keeps its title and class, and no
# control of the main or the enlarged window goes without a name.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
source "$PLAYER_SOURCE_DIR/scripts/bus-helpers.sh"

[ "${1:-}" = inside ] || on_screen 1024x768 "$0"

# Debian's own Python carries the AT-SPI bindings.
atspi_python=/usr/bin/python3
"$atspi_python" -c 'import pyatspi' 2>/dev/null || {
  echo "no AT-SPI bindings for Python (python3-pyatspi): skipped" >&2
  exit 77
}
[ -x /usr/libexec/at-spi-bus-launcher ] || {
  echo "no accessibility bus (at-spi2-core): skipped" >&2
  exit 77
}

enter_work
# A video of the media list's folder, for the enlarged window.
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=64x48:rate=25:duration=30" \
  -c:v mpeg1video -f mpeg a.mpg
start_bus
# The bridge starts only where an assistive tool is known to listen, or when asked.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
open_program

shot=$work/shot.png
# What "Reset >Double Click!" shows past the width of "Reset".
reset_tail=($(($(sx 808) + 60)) "$(sy 464)" 90 17)
tail_shown() { import -window root "$shot" && region_lit "$shot" "${reset_tail[@]}"; }
tail_shown && fail "Reset's label shows more than its caption"

captions=(ch.{1..20} "Half Size Display" "Default Size Display" "Double Size Display"
  "Full  Screen Display" "Control Panel Show" "End" "Save" "Load" "Del" "Stop" "Play All ch."
  "Play Shuffle ch." "Audio Mute" "Reset" "Pause" "Play All Folder" "Play Shuffle Folder"
  "Skip" "Back" "Audio Level" "Triple Size Display")

# tool STEP: one step of the screen reader against the program's accessible tree.
tool() {
  timeout 60 "$atspi_python" - "$pid" "$1" "${captions[@]}" <<'EOF'
import sys, time
import pyatspi

pid, step, captions = int(sys.argv[1]), sys.argv[2], sys.argv[3:]

def program():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    sys.exit("the program is not on the accessibility bus")

def nodes(o):
    for i in range(o.childCount):
        c = o.getChildAtIndex(i)
        if c is not None:
            yield c
            yield from nodes(c)

# What a screen reader offers: the buttons on screen (the player's hidden bar has a Stop
# of its own).
def buttons(under=None):
    found = {}
    for n in nodes(under or program()):
        if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.getState().contains(pyatspi.STATE_SHOWING):
            found.setdefault(n.name, []).append(n)
    return found

def press(name):
    (button,) = buttons()[name]
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if "press" not in names:
        sys.exit(f"{name!r} has no press action: {names}")
    action.doAction(names.index("press"))

if step == "buttons":
    found = buttons()
    for caption in captions:
        if len(found.get(caption, [])) != 1:
            sys.exit(f"{caption!r}: {len(found.get(caption, []))} push buttons by that name")
    texts = {n.name for n in nodes(program()) if n.getRole() == pyatspi.ROLE_LABEL}
    for text in [" Kavrel", "Play Data Selector", "Name"]:
        if text not in texts or text in found:
            sys.exit(f"{text!r} is not a plain text")
elif step == "reset":
    press("Reset")
    for _ in range(50):
        if "Reset >Double Click!" in buttons():
            break
        time.sleep(0.1)
    else:
        sys.exit("Reset's name did not change after its press")
elif step == "named":
    app = program()
    if app.name != "Channel Player":
        sys.exit(f"the application is listed as {app.name!r}")
    controls = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SCROLL_BAR,
                pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_CHECK_BOX}
    unnamed = [f"{n.getRoleName()} in {n.parent.getRoleName()} {n.parent.name!r}"
               for n in nodes(app) if n.getRole() in controls and not n.name]
    if unnamed:
        sys.exit(f"without a name: {unnamed}")
elif step == "enlarged":
    press("Triple Size Display")
    for _ in range(100):
        app = program()
        windows = [w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                   if w is not None and w.name == "Form3"]
        if windows:
            break
        time.sleep(0.1)
    else:
        sys.exit("no Form3 among the windows")
    # The bar is hidden until asked for: its buttons are there, named, but not shown.
    bar = {n.name for n in nodes(windows[0]) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    if "Stop" not in bar or not bar & {"Play", "Pause"}:
        sys.exit(f"the enlarged window's bar has the buttons {bar}")
elif step == "end":
    press("End")
EOF
}

tool buttons || fail "the button labels are not push buttons by their captions"
tool named || fail "a control of the main window has no name, or the application a wrong one"
# The name is the tools' own: the window keeps its title and its class.
form1=$(wait_window '^Form1$' 5) || fail "the window's title changed"
xprop -id "$form1" WM_CLASS | grep -qF '"net.channelplayer.ChannelPlayer"' ||
  fail "the window's class changed: $(xprop -id "$form1" WM_CLASS)"
click 60 360  # a.mpg in the media list
tool enlarged || fail "the enlarged window has no player's bar by name"
wait_window '^Form3$' 10 >/dev/null || fail "Form3 did not open"
tool named || fail "a control of the enlarged window has no name"
xdotool key Escape
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Form3\$' >/dev/null 2>&1" ||
  fail "Esc did not close Form3"
tool reset || fail "pressing Reset through its action did not click it"
wait_for 5 tail_shown || fail "the screen does not show Reset's new caption"
tool end || fail "End could not be pressed"
wait_exit "$pid" 10 || fail "pressing End did not end the program"
echo "accessible buttons test passed"
