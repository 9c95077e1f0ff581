#!/usr/bin/env bash
# Installs the Debian 12 packages the player needs: `run` for building and running it,
# `test` for that plus everything the tests use, `bench` for that plus the reference
# players the benchmarks run beside the program.
set -euo pipefail
what=${1:-run}

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-wayland
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  timgm6mb-soundfont
  libpulse-dev libasound2-dev libxcb1-dev
  fonts-ipafont-gothic fonts-dejavu-core fonts-dejavu-extra
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils libx11-dev imagemagick fuse3 libfuse3-dev
  dbus-daemon dbus-bin libglib2.0-bin python3 libxss1 python3-pyatspi
  pulseaudio pulseaudio-utils sox
  pipewire pipewire-pulse wireplumber
  appstream desktop-file-utils dpkg-dev groff-base file lintian
  weston xwayland
  openbox mutter kwin-x11 xfwm4
  gstreamer1.0-tools ffmpeg mpv hyperfine
  clang libclang-rt-14-dev
)

# linux-perf: profiling the window's work per pointer move and per frame; heaptrack: where
# the heap goes while a file plays and over file switches.
bench_packages=(vlc-bin vlc-plugin-base vlc-plugin-video-output linux-perf heaptrack)

case "$what" in
  run | test | bench) ;;
  *)
    echo "usage: $0 [run|test|bench]" >&2
    exit 2
    ;;
esac
packages=("${run_packages[@]}")
[ "$what" != run ] && packages+=("${test_packages[@]}")
[ "$what" = bench ] && packages+=("${bench_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Right after a machine boots its own updates often hold the dpkg lock: wait for them.
lock=(-o DPkg::Lock::Timeout=600 -o Acquire::Lock::Timeout=600)
# apt-get update may not wait for the lock of its lists; try again for up to ten minutes.
for try in $(seq 60); do
  $sudo apt-get "${lock[@]}" update -q && break
  [ "$try" -lt 60 ] || exit 1
  echo "install-deps.sh: apt-get update failed (another apt running?), trying again" >&2
  sleep 10
done
$sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
