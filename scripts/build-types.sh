#!/usr/bin/env bash
# Builds everything, tests included, as a packager would: plain CMake with the build
# types given (default Release), Debian's hardening flags from dpkg-buildflags in the
# environment, warnings as errors; then runs the tests that need no sound server or
# end-to-end setup. (scripts/test.sh builds Release this way and runs every test.)
# Each type builds in build-<type>/ (lower case).
# Usage: scripts/build-types.sh [Release | Debug | RelWithDebInfo | MinSizeRel ...]
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/hardening-flags.sh

for type in "${@:-Release}"; do
  echo "== $type build with CXXFLAGS='$CXXFLAGS' CPPFLAGS='$CPPFLAGS' LDFLAGS='$LDFLAGS'"
  dir=build-${type,,}
  # CMake reads the flags from the environment only when it first configures.
  rm -f "$dir/CMakeCache.txt"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUIMBEL_WERROR=ON >/dev/null
  cmake --build "$dir"
  (cd "$dir" && ctest --output-on-failure --timeout 600 --no-tests=error -LE 'e2e|package|sound')
done
