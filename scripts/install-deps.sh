#!/usr/bin/env bash
# Installs the Debian 12 packages Quimbel needs that are not there yet.
# Usage: scripts/install-deps.sh run|build|sanitizer|test|screenshot
#   build: what compiling the GCC builds needs; sanitizer adds Clang for the sanitizer
#   build; test adds both and what only running the tests needs
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libpulse-dev libxcb1-dev libfontconfig-dev fonts-wine qt6-translations-l10n
  libsndfile1-dev
)
build_packages=(
  "${run_packages[@]}"
  libgtest-dev lld libx11-dev libboost-math-dev
)
sanitizer_packages=(
  "${build_packages[@]}"
  clang libclang-rt-14-dev
)
test_packages=(
  "${sanitizer_packages[@]}"
  clang-format pulseaudio pulseaudio-utils xvfb xdotool x11-utils multimon-ng sox libspandsp-dev espeak-ng
  dtmf2num
  strace appstream desktop-file-utils
  openbox wmctrl
  lintian devscripts pipewire pipewire-bin pipewire-pulse wireplumber dbus-bin
  at-spi2-core python3-pyatspi
  weston qt6-wayland imagemagick
)

screenshot_packages=(
  "${run_packages[@]}"
  pulseaudio pulseaudio-utils xvfb xdotool x11-utils imagemagick
  openbox
)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  build) wanted=("${build_packages[@]}") ;;
  sanitizer) wanted=("${sanitizer_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  screenshot) wanted=("${screenshot_packages[@]}") ;;
  *) echo "usage: $0 run|build|sanitizer|test|screenshot" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
