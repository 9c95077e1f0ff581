#!/usr/bin/env bash
# check-package.sh BUILD_DIR: from a built BUILD_DIR, checks what `cmake --install` puts
# in place (desktop entry, AppStream metainfo, icons, man page, copyright and changelog),
# builds the Debian package, has lintian find no error in it, checks the program's
# hardening, installs the package into this machine with apt-get, starts the installed
# program under Xvfb and on Wayland alone (a headless weston) until its window shows,
# and removes the package again; a channel-player package already installed is left as it
# is, and that step skipped. Needs root or sudo.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
source "$src/scripts/xvfb-helpers.sh"

source "$src/scripts/weston-helpers.sh"

if [ "${2:-}" = inside ]; then
  # The installed program, from the folder it is started in, on a 1024x768 screen.
  enter_work
  PLAYER_EXE=/usr/bin/channel-player
  start_program
  wait_window '^Form1$' 30 >/dev/null || fail "the installed program showed no window"
  [ -f mpdata/check1.set ] || fail "the installed program made no data folder"
  exit 0
fi
if [ "${2:-}" = inside-wayland ]; then
  # The same on Wayland alone, which needs the package's Qt Wayland plugin.
  enter_work
  PLAYER_EXE=/usr/bin/channel-player
  start_program
  wait_for 30 test -f mpdata/check1.set || fail "the installed program made no data folder on Wayland"
  title() { weston_shot "$work/shot.png" && region_lit "$work/shot.png" "$(sx 752)" "$(sy 64)" 201 34; }
  wait_for 20 title || fail "the installed program showed no window on Wayland"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"
lock=(-o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive
stage=$(mktemp -d)
installed=""
cleanup() {
  rm -rf "$stage"
  if [ -n "$installed" ]; then
    $sudo apt-get "${lock[@]}" remove -y -q --purge channel-player >/dev/null || true
  fi
}
trap cleanup EXIT

echo "-- cmake --install into a staging folder"
cmake --install "$build" --prefix "$stage/usr" >/dev/null
id=net.channelplayer.ChannelPlayer
expected=(
  usr/bin/channel-player
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  usr/share/icons/hicolor/scalable/apps/channel-player.svg
  usr/share/man/man1/channel-player.1.gz
  usr/share/doc/channel-player/copyright
  usr/share/doc/channel-player/changelog.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/channel-player.png")
done
for f in "${expected[@]}"; do
  [ -s "$stage/$f" ] || fail "cmake --install did not put $f in place"
done
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$stage/usr/share/icons/hicolor/${size}x${size}/apps/channel-player.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size} px icon is $got"
done
entry="$stage/usr/share/applications/$id.desktop"
desktop-file-validate "$entry"
# The desktop matches the running window to the entry by these.
grep -qxF "StartupWMClass=$id" "$entry" || fail "the desktop entry's StartupWMClass is not $id"
grep -qxF "TryExec=channel-player" "$entry" || fail "the desktop entry has no TryExec=channel-player"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml"
gzip -t "$stage/usr/share/man/man1/channel-player.1.gz" "$stage/usr/share/doc/channel-player/changelog.gz"
zcat "$stage/usr/share/man/man1/channel-player.1.gz" | groff -man -ww -z
# The changelog in Debian's own format, for this version.
zcat "$stage/usr/share/doc/channel-player/changelog.gz" >"$stage/changelog"
version=$("$stage/usr/bin/channel-player" --version | cut -d' ' -f2)
[ "$(dpkg-parsechangelog -l "$stage/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's version is not the program's, $version"

echo "-- the Debian package"
rm -f "$build"/channel-player_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/channel-player_*.deb)
echo "-- lintian"
# Errors fail the check; the warnings and notes it still has are shown.
lint=0
lintian --fail-on error --display-info "$deb" >"$stage/lintian.log" 2>&1 || lint=$?
grep -v 'running with root privileges' "$stage/lintian.log" || true
[ "$lint" -eq 0 ] || fail "lintian found errors in the package"
# Debian's hardening, seen in the packaged program itself.
dpkg-deb -x "$deb" "$stage/deb"
exe="$stage/deb/usr/bin/channel-player"
readelf -h "$exe" | grep -q 'Type: *DYN' || fail "the program is not position independent"
readelf -lW "$exe" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -dW "$exe" | grep -q 'BIND_NOW' || fail "the program is not bound now"
syms=$(readelf --dyn-syms -W "$exe")
grep -q '__stack_chk_fail' <<<"$syms" || fail "the program has no stack protector"
grep -qE '__[a-z]+_chk@' <<<"$syms" || fail "the program calls no fortified function"
depends=$(dpkg-deb -f "$deb" Depends)
for need in qt6-wayland libqt6widgets6 libpulse0 libgstreamer1.0-0 gstreamer1.0-plugins-good \
  gstreamer1.0-plugins-bad gstreamer1.0-libav timgm6mb-soundfont fonts-ipafont-gothic; do
  grep -qE "(^|, )$need( |,|$)" <<<"$depends" || fail "the package does not depend on $need: $depends"
done

echo "-- install, start, remove"
# A channel-player the user installed stays as it is: the check would have to remove it.
if dpkg-query -W -f='${Status}' channel-player 2>/dev/null | grep -q 'install ok installed'; then
  echo "channel-player $(dpkg-query -W -f='${Version}' channel-player) is installed on this" \
    "machine and is left alone: the installed program is not checked (remove it to check)"
else
  installed=1
  $sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "$deb" >/dev/null
  [ "$(/usr/bin/channel-player --version)" = "channel-player $(dpkg-deb -f "$deb" Version)" ] ||
    fail "the installed program's --version does not match the package"
  [ -s /usr/share/applications/$id.desktop ] || fail "no installed desktop entry"
  "$src/scripts/with-pulse.sh" bash -c \
    "source '$src/scripts/xvfb-helpers.sh'; with_display 1024x768 bash '$0' '$build' inside"
  "$src/scripts/with-pulse.sh" bash -c "source '$src/scripts/xvfb-helpers.sh'
    source '$src/scripts/weston-helpers.sh'; with_weston bash '$0' '$build' inside-wayland"
  $sudo apt-get "${lock[@]}" remove -y -q --purge channel-player >/dev/null
  installed=""
  [ ! -e /usr/bin/channel-player ] || fail "removing the package left the program behind"
fi
echo "package check passed"
