#!/usr/bin/env bash
# Configures and builds Quimbel. Usage: scripts/build.sh [--release | --sanitize | --app]
#   (none)       everything, tests and benchmarks included, in build/
#   --release    the same as a packager builds it: Release, Debian's hardening flags,
#                in build-release/
#   --sanitize   the tests with AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#                (no benchmarks: they print figures, which sanitizers would distort)
#   --app        only the programs, in build-app/
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
type=RelWithDebInfo
flags=()
case "${1:-}" in
  "") ;;
  --release)
    dir=build-release type=Release
    source scripts/hardening-flags.sh
    # CMake reads the flags from the environment only when it first configures.
    rm -f "$dir/CMakeCache.txt"
    ;;
  --sanitize) dir=build-asan flags+=(-DQUIMBEL_SANITIZE=ON -DQUIMBEL_BENCHMARKS=OFF) ;;
  --app) dir=build-app flags+=(-DQUIMBEL_TESTS=OFF -DQUIMBEL_BENCHMARKS=OFF) ;;
  *) echo "usage: $0 [--release | --sanitize | --app]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUIMBEL_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir"
