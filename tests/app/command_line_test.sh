#!/usr/bin/env bash
# The command line: --help and --version print and end, anything else is refused with a
# line naming the argument, a usage line and status 2; without a display the program says
# so, with Qt's own reason when it cannot open the one it was given, and ends with 1.
# None of them opens a window or creates the data folder.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
enter_work
unset QT_QPA_PLATFORM

# case_ STATUS STDOUT-PATTERN STDERR-PATTERN ENV... -- ARGS...: one run, checked whole;
# an empty pattern means that stream stays empty, any other asks for one line matching it
# on stderr (a pattern with a newline asks for those lines, in that order).
case_() {
  local status=$1 out_re=$2 err_re=$3 envs=() got
  shift 3
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  rm -rf mpdata
  got=0
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "${envs[@]}" "$PLAYER_EXE" "$@" \
    >"$work/stdout" 2>"$work/stderr" || got=$?
  local what="channel-player $* (${envs[*]})"
  [ "$got" -eq "$status" ] || fail "$what: status $got, not $status; stderr: $(cat "$work/stderr")"
  if [ -n "$out_re" ]; then
    grep -Eq "$out_re" "$work/stdout" || fail "$what: stdout does not match $out_re: $(cat "$work/stdout")"
  else
    [ ! -s "$work/stdout" ] || fail "$what: wrote to stdout: $(cat "$work/stdout")"
  fi
  if [ -n "$err_re" ]; then
    local want=() n=0 line
    mapfile -t want <<<"$err_re"
    [ "$(wc -l <"$work/stderr")" -eq ${#want[@]} ] ||
      fail "$what: stderr is not ${#want[@]} line(s): $(cat "$work/stderr")"
    while IFS= read -r line; do
      grep -Eq -- "${want[$n]}" <<<"$line" || fail "$what: stderr line '$line' does not match ${want[$n]}"
      n=$((n + 1))
    done <"$work/stderr"
  else
    [ ! -s "$work/stderr" ] || fail "$what: wrote to stderr: $(cat "$work/stderr")"
  fi
  [ ! -e mpdata ] || fail "$what: mpdata was created"
}

usage='^usage: channel-player \[--help \| --version\]$'
# Run without a display: printing must need none.
case_ 0 "$usage" "" -- --help
case_ 0 'Quit with "End"' "" -- --help
case_ 0 '^channel-player [0-9]+\.[0-9]+\.[0-9]+$' "" -- --version
# A refused argument is named, quoted, so an empty one shows too.
case_ 2 '' "^channel-player: cannot take the argument '--bogus'\$"$'\n'"$usage" -- --bogus
case_ 2 '' "argument 'somefile.mpg'\$"$'\n'"$usage" -- somefile.mpg
case_ 2 '' "argument '--version'\$"$'\n'"$usage" -- --help --version
case_ 2 '' "argument ''\$"$'\n'"$usage" -- ""
case_ 2 '' "argument 'extra'\$"$'\n'"$usage" -- --version extra
# No display at all, and one that cannot be opened: Qt's reason follows.
case_ 1 '' '^channel-player: needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set$' --
case_ 1 '' '^channel-player: could not open the display DISPLAY=:4711: could not connect to display :4711' \
  DISPLAY=:4711 --
case_ 1 '' 'needs a graphical display, but DISPLAY is not set$' QT_QPA_PLATFORM=xcb --
case_ 1 '' 'needs a graphical display, but WAYLAND_DISPLAY is not set$' QT_QPA_PLATFORM=wayland DISPLAY=:4711 --
# Wayland where no compositor listens, and a platform Qt does not have.
case_ 1 '' '^channel-player: could not open the display WAYLAND_DISPLAY=nowhere: .*wl_display' \
  XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=nowhere --
case_ 1 '' '^channel-player: could not open the display QT_QPA_PLATFORM=nosuch: Could not find the Qt platform plugin "nosuch"' \
  QT_QPA_PLATFORM=nosuch --
echo "command line test passed"
