#!/usr/bin/env bash
# Installs what is missing, then builds and tests as CMakePresets.json defines it: the
# packager's build (release: Release with Debian's hardening flags) and the sanitizer
# build (asan: AddressSanitizer + UndefinedBehaviorSanitizer with Clang, the libFuzzer
# targets beside the tests; scripts/fuzz.sh --long fuzzes longer). Each test runs in
# the one build where it means most, by its labels: timing to the sample, memory and
# the package in the release build, which compiles only what those run; everything
# else, 10 s of fuzzing too, under the sanitizers. Tests that can share the machine run
# side by side; each end-to-end test starts its own display and sound server. What
# only the tests need installs while the release build compiles, and the sanitizer
# build compiles while the release tests run.
set -euo pipefail
cd "$(dirname "$0")/.."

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

# Runs the test preset $1 (with ctest's options after it) and adds its tests to the
# counts. Two tests a core: most wait on a display or a sound server, not on the
# processor; those labelled timing run alone.
run_tests() {
  local status=0 total bad
  ctest --preset "$@" -j $((2 * $(nproc))) | tee "$log" || status=$?
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  [ "$status" -eq 0 ] || [ "${bad:-0}" -gt 0 ] || failed=$((failed + 1))
}

timed install scripts/install-deps.sh build

# What only the tests run (sound servers, displays, decoders, lintian) installs while
# the release build compiles: on a new machine that is a minute off the wait.
echo "== release build, the test packages installing beside it (their output follows)"
test_install_log=$(mktemp)
test_install_start=$SECONDS
scripts/install-deps.sh test >"$test_install_log" 2>&1 &
test_install=$!
release_built=0
timed "release build" scripts/build.sh release && release_built=1 || failed=$((failed + 1))
test_install_status=0
wait "$test_install" || test_install_status=$?
stage_times+=("$(printf '  %-16s %4d s (beside the release build)' "test install" \
  $((SECONDS - test_install_start)))")
cat "$test_install_log"
rm -f "$test_install_log"
if [ "$test_install_status" -ne 0 ]; then
  echo "test.sh: the test packages did not install" >&2
  exit 1
fi

# The sanitizer build compiles beside the release build's tests, at the lowest priority:
# those tests spend their time waiting on sound and displays, a waking test takes the
# processor from the build at once, and the ones that judge sound to the sample judge
# what the sound service wrote ahead of time.
echo "== asan build, beside the release tests (its output follows them)"
asan_log=$(mktemp)
asan_start=$SECONDS
nice -n 19 scripts/build.sh asan >"$asan_log" 2>&1 &
asan_build=$!
[ "$release_built" = 0 ] || timed "release tests" run_tests release -LE '^pipewire$'
asan_status=0
wait "$asan_build" || asan_status=$?
stage_times+=("$(printf '  %-16s %4d s (beside the release tests)' "asan build" $((SECONDS - asan_start)))")
cat "$asan_log"
rm -f "$asan_log"
# PipeWire's PulseAudio server moves sound between its clients and its graph on a
# thread that is not realtime: beside the build it put a graph period of silence into
# a pass now and then. Its test runs with the machine to itself.
[ "$release_built" = 0 ] || timed "pipewire test" run_tests release -L '^pipewire$'
if [ "$asan_status" -eq 0 ]; then
  timed "asan tests" run_tests asan
else
  failed=$((failed + 1))
fi

echo "stage times:"
printf '%s\n' "${stage_times[@]}"
printf '  %-16s %4d s\n' total "$SECONDS"
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
