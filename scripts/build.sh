#!/usr/bin/env bash
# Configures and builds Quimbel.
# Usage: scripts/build.sh [--packager [TYPE] | --package DIR | --sanitize | --app]
#   (none)            everything, tests and benchmarks included, in build/
#   --packager [TYPE] everything as a packager builds it: build type TYPE (default
#                     Release) with Debian's hardening flags, in build-<type>/ (lower case)
#   --package DIR     only the programs, as the Debian package holds them: Release with
#                     the hardening flags, in DIR (scripts/package.sh packs it)
#   --sanitize        the tests with AddressSanitizer + UndefinedBehaviorSanitizer, in
#                     build-asan/ (no benchmarks: they print figures, which sanitizers
#                     would distort)
#   --app             only the programs, in build-app/
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
type=RelWithDebInfo
flags=()
# Debian's hardening flags for the build in $dir.
hardened() {
  source scripts/hardening-flags.sh
  echo "== $type build with CXXFLAGS='$CXXFLAGS' CPPFLAGS='$CPPFLAGS' LDFLAGS='$LDFLAGS'"
  # CMake reads the flags from the environment only when it first configures.
  rm -f "$dir/CMakeCache.txt"
}
case "${1:-}" in
  "") ;;
  --packager) type=${2:-Release} dir=build-${type,,} && hardened ;;
  --package)
    dir=${2:?--package needs a folder} type=Release flags+=(-DQUIMBEL_TESTS=OFF -DQUIMBEL_BENCHMARKS=OFF)
    hardened
    ;;
  --sanitize) dir=build-asan flags+=(-DQUIMBEL_SANITIZE=ON -DQUIMBEL_BENCHMARKS=OFF) ;;
  --app) dir=build-app flags+=(-DQUIMBEL_TESTS=OFF -DQUIMBEL_BENCHMARKS=OFF) ;;
  *) echo "usage: $0 [--packager [TYPE] | --package DIR | --sanitize | --app]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUIMBEL_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir"
