#!/usr/bin/env bash
# Configures and builds Quimbel. Usage: scripts/build.sh [--sanitize | --app]
#   (none)       everything, tests and benchmarks included, in build/
#   --sanitize   the tests with AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#                (no benchmarks: they print figures, which sanitizers would distort)
#   --app        only the programs, in build-app/
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
case "${1:-}" in
  "") ;;
  --sanitize) dir=build-asan flags+=(-DQUIMBEL_SANITIZE=ON -DQUIMBEL_BENCHMARKS=OFF) ;;
  --app) dir=build-app flags+=(-DQUIMBEL_TESTS=OFF -DQUIMBEL_BENCHMARKS=OFF) ;;
  *) echo "usage: $0 [--sanitize | --app]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBEL_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$dir"
