#!/usr/bin/env bash
# Installs what is missing, builds the Debian package, installs it and starts Quimbel:
# afterwards quimbel and quimbel-render are on the PATH with their manual pages, as the
# README's examples call them, and Quimbel is in the desktop's menu.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# A rebuild keeps the version number, so apt would keep the files it installed before.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --reinstall "$deb" >&2
exec /usr/bin/quimbel "$@"
