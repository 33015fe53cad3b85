#!/usr/bin/env bash
# Builds everything, tests included, as a packager would: plain CMake with the build
# types given (default Release), Debian's hardening flags from dpkg-buildflags in the
# environment, warnings as errors; then runs the tests that need no sound server or
# end-to-end setup. (scripts/test.sh builds Release this way and runs every test.)
# Each type builds in build-<type>/ (lower case), by scripts/build.sh --packager.
# Usage: scripts/build-types.sh [Release | Debug | RelWithDebInfo | MinSizeRel ...]
set -euo pipefail
cd "$(dirname "$0")/.."

for type in "${@:-Release}"; do
  scripts/build.sh --packager "$type"
  (cd "build-${type,,}" && ctest --output-on-failure --timeout 600 --no-tests=error -LE 'e2e|package|sound')
done
