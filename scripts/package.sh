#!/usr/bin/env bash
# Builds the programs as the Debian package holds them (the package preset: Release with
# Debian's hardening flags, in build-package/) and packs them as a .deb; prints the
# package's path. Install it with: apt-get install ./build-package/quimbel_*.deb
# Usage: scripts/package.sh
#        scripts/package.sh --built DIR   packs DIR as it stands, a build of the release
#                                         or package preset
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run

case "${1:-}" in
  "") dir=build-package && rm -f "$dir"/quimbel_*.deb && cmake --workflow --preset package >&2 ;;
  --built)
    dir=${2:?--built needs a build folder}
    rm -f "$dir"/quimbel_*.deb
    (cd "$dir" && cpack -G DEB >&2)
    ;;
  *) echo "usage: $0 [--built DIR]" >&2; exit 2 ;;
esac
realpath "$dir"/quimbel_*.deb
