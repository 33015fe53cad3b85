#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: the build a packager
# makes (Release with Debian's hardening flags) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build; then a short fuzz run
# (scripts/fuzz.sh --long fuzzes longer). Tests that can share the machine run side
# by side; the end-to-end ones each start their own display and sound server.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

passed=0
failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs a stage and keeps how long it took for the summary at the end.
stage_times=()
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  stage_times+=("$(printf '  %-16s %4d s' "$name" $((SECONDS - start)))")
  return $status
}

# Runs one build's tests and adds them to the counts.
run_tests() {
  local status=0 total bad
  # Two tests a core: most wait on a display or a sound server, not on the processor.
  # Those that measure sound to the sample run alone.
  (cd "$1" && ctest --output-on-failure --timeout 600 -j $((2 * $(nproc)))) | tee "$log" || status=$?
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  [ "$status" -eq 0 ] || [ "${bad:-0}" -gt 0 ] || failed=$((failed + 1))
}

timed install scripts/install-deps.sh test

echo "== release build"
timed "release build" scripts/build.sh --packager
timed "release tests" run_tests build-release

echo "== sanitize build"
timed "sanitize build" scripts/build.sh --sanitize
timed "sanitize tests" run_tests build-asan

echo "== fuzz"
if timed fuzz scripts/fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "stage times:"
printf '%s\n' "${stage_times[@]}"
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
