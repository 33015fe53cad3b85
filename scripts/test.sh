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

passed=0
failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for variant in normal sanitize; do
  echo "== $variant build"
  if [ "$variant" = sanitize ]; then
    scripts/build.sh --sanitize
    dir=build-asan
  else
    scripts/build.sh
    dir=build
  fi
  status=0
  (cd "$dir" && ctest --output-on-failure --timeout 600) | tee "$log" || status=$?
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  [ "$status" -eq 0 ] || [ "${bad:-0}" -gt 0 ] || failed=$((failed + 1))
done

# A packager's build: plain CMake, Release, Debian's hardening flags.
echo "== hardened release build"
if scripts/build-types.sh Release; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== fuzz"
fuzz_status=0
scripts/fuzz.sh || fuzz_status=$?
[ "$fuzz_status" -eq 0 ] && passed=$((passed + 1)) || failed=$((failed + 1))

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
