#!/usr/bin/env bash
# The command line: --help and --version print and end, anything else is refused with a
# usage line and status 2, and without a display the program says so and ends with 1.
# None of them opens a window or creates the data folder.
set -euo pipefail
source "$PLAYER_SOURCE_DIR/scripts/xvfb-helpers.sh"
enter_work
unset QT_QPA_PLATFORM

# case_ STATUS STDOUT-PATTERN STDERR-PATTERN ENV... -- ARGS...: one run, checked whole;
# an empty pattern means that stream stays empty, any other asks for one line matching it
# on stderr.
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
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/stderr")"
    grep -Eq "$err_re" "$work/stderr" || fail "$what: stderr does not match $err_re: $(cat "$work/stderr")"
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
case_ 2 '' "$usage" -- --bogus
case_ 2 '' "$usage" -- somefile.mpg
case_ 2 '' "$usage" -- --help --version
case_ 2 '' "$usage" -- ""
# No display at all, and one that cannot be opened.
case_ 1 '' 'needs a graphical display.*DISPLAY' --
case_ 1 '' 'needs a graphical display.*DISPLAY=:4711' DISPLAY=:4711 --
case_ 1 '' 'needs a graphical display.*DISPLAY' QT_QPA_PLATFORM=xcb --
echo "command line test passed"
