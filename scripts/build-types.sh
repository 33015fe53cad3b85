#!/usr/bin/env bash
# Builds everything, tests included, as a packager would: the release preset (Debian's
# hardening flags, warnings as errors) with each build type given (default Release),
# each in build-<type>/ (lower case); then runs the tests that need nothing but the
# build. (scripts/test.sh builds Release this way and runs every test.)
# Usage: scripts/build-types.sh [Release | Debug | RelWithDebInfo | MinSizeRel ...]
set -euo pipefail
cd "$(dirname "$0")/.."

for type in "${@:-Release}"; do
  dir=build-${type,,}
  cmake --preset release -B "$dir" -DCMAKE_BUILD_TYPE="$type" >/dev/null
  cmake --build "$dir"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 --no-tests=error -LE 'server|package')
done
