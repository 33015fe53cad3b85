#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and
# an AddressSanitizer + UndefinedBehaviorSanitizer build; then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

for variant in "" --sanitize; do
  echo "== build ${variant:-normal}"
  scripts/build.sh $variant
  dir=build
  [ -n "$variant" ] && dir=build-asan
  (cd "$dir" && ctest --output-on-failure --timeout 600)
done

echo "== fuzz"
scripts/fuzz.sh
