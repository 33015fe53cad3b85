#!/usr/bin/env bash
# Builds a release of Quimbel in build-package/ and packs it as a .deb; prints the
# package's path. Install it with: apt-get install ./build-package/quimbel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run

dir=build-package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIMBEL_TESTS=OFF -DQUIMBEL_BENCHMARKS=OFF >/dev/null
cmake --build "$dir"
rm -f "$dir"/quimbel_*.deb
(cd "$dir" && cpack -G DEB >&2)
realpath "$dir"/quimbel_*.deb
