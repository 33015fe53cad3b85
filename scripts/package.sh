#!/usr/bin/env bash
# Builds a release of Quimbel with Debian's hardening flags and packs it as a .deb;
# prints the package's path. Install it with: apt-get install ./build-package/quimbel_*.deb
# Usage: scripts/package.sh [BUILD_DIR]     (default build-package)
#        scripts/package.sh --built DIR     packs DIR, built already with the same
#                                           flags (scripts/build.sh --packager builds so)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run

if [ "${1:-}" = --built ]; then
  dir=$2
else
  dir=${1:-build-package}
  scripts/build.sh --package "$dir" >&2
fi
rm -f "$dir"/quimbel_*.deb
(cd "$dir" && cpack -G DEB >&2)
realpath "$dir"/quimbel_*.deb
