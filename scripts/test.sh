#!/usr/bin/env bash
# Installs what is missing, then builds and tests as CMakePresets.json defines it: the
# packager's build (release: Release with Debian's hardening flags) and the sanitizer
# build (asan: AddressSanitizer + UndefinedBehaviorSanitizer with Clang, the libFuzzer
# targets beside the tests; scripts/fuzz.sh --long fuzzes longer). Each test runs in
# the one build where it means most, by its labels: timing to the sample, memory and
# the package in the release build, which compiles only what those run; everything
# else, 10 s of fuzzing too, under the sanitizers. Tests that can share the machine run
# side by side; each end-to-end test starts its own display and sound server.
# The processor is the bound, so nothing waits for it that need not: Clang and what only
# the tests need install while the release build compiles; the sanitizer build, and then
# its tests that start no server, run beside both at the lowest priority; the tests
# that start servers, and the release build's tests that judge no timing, join them once
# the release timing tests are done.
set -euo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Keeps how long a stage took, $2 seconds or from $2 on, for the summary at the end.
stage_times=()
stage_took() {
  stage_times+=("$(printf '  %-22s %4d s%s' "$1" "$2" "${3:+ ($3)}")")
}
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  stage_took "$name" $((SECONDS - start))
  return $status
}

# Adds the tests in ctest's output $1 to the counts; $2 is ctest's exit status.
count_tests() {
  local total bad
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$1" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$1" | tail -n 1)
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  [ "$2" -eq 0 ] || [ "${bad:-0}" -gt 0 ] || failed=$((failed + 1))
}

# Runs the test preset $1 (with ctest's options after it). Two tests a core: many wait
# on a display or a sound server, not on the processor; those labelled timing run alone.
# With TESTS_PER_CORE=3, three: the tests that start servers, which wait the most.
ctest_preset() {
  ctest --preset "$@" -j $((${TESTS_PER_CORE:-2} * $(nproc)))
}
run_tests() {
  local status=0
  ctest_preset "$@" | tee "$work/tests.log" || status=$?
  count_tests "$work/tests.log" "$status"
}

# Stops process $1 and everything it started.
stop_tree() {
  local child
  for child in $(pgrep -P "$1"); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}

timed install scripts/install-deps.sh build

# Clang for the sanitizer build, then what only the tests run (sound servers, displays,
# decoders, lintian), install beside the release build, which needs neither: on a new
# machine that is a minute or more off the wait.
test_install_start=$SECONDS
(
  status=0
  scripts/install-deps.sh sanitizer || status=$?
  echo "$status" >"$work/sanitizer.status"
  [ "$status" != 0 ] || scripts/install-deps.sh test || status=$?
  echo "$status $((SECONDS - test_install_start))" >"$work/install.status"
) >"$work/install.log" 2>&1 &

# The sanitizer side: its build, then its tests that start no server. At the lowest
# priority, for the processor and the disk: the release build and the tests that judge
# sound to the sample take them at once, and those tests judge what the sound service
# wrote ahead of time.
(
  renice -n 19 -p "$BASHPID" >/dev/null
  ionice -c 3 -p "$BASHPID" 2>/dev/null || true
  until [ -s "$work/sanitizer.status" ]; do sleep 1; done
  if [ "$(cat "$work/sanitizer.status")" != 0 ]; then
    echo "test.sh: Clang did not install" >"$work/asan_build.log"
    echo build >"$work/asan.status"
    exit
  fi
  start=$SECONDS
  if ! scripts/build.sh asan >"$work/asan_build.log" 2>&1; then
    echo build >"$work/asan.status"
    exit
  fi
  echo "$((SECONDS - start))" >"$work/asan_build.time"
  # Some of them run the test packages' programs (espeak-ng, sox).
  until [ -s "$work/install.status" ]; do sleep 1; done
  read -r installed _ <"$work/install.status"
  [ "$installed" = 0 ] || exit
  start=$SECONDS
  status=0
  ctest_preset asan-no-server >"$work/asan_tests.log" 2>&1 || status=$?
  echo "$((SECONDS - start))" >"$work/asan_tests.time"
  echo "$status" >"$work/asan.status"
) &
asan_side=$!

echo "== release build; Clang and the test packages install and the asan build compiles beside it"
release_built=0
timed "release build" scripts/build.sh release && release_built=1 || failed=$((failed + 1))
until [ -s "$work/install.status" ]; do sleep 1; done
read -r installed install_time <"$work/install.status"
stage_took "test install" "$install_time" "beside the release build"
cat "$work/install.log"
if [ "$installed" != 0 ]; then
  echo "test.sh: the test packages did not install" >&2
  stop_tree "$asan_side"
  exit 1
fi

echo "== release timing tests; the asan build and its tests without servers run beside them"
[ "$release_built" = 0 ] || timed "release timing tests" run_tests release -L '^timing$'

# The release build's other tests (the package, memory, format) need no machine to
# themselves: they run beside the asan tests that start servers.
if [ "$release_built" = 1 ]; then
  (
    start=$SECONDS status=0
    ctest_preset release -LE '^timing$' >"$work/release_rest.log" 2>&1 || status=$?
    echo "$((SECONDS - start))" >"$work/release_rest.time"
    exit "$status"
  ) &
  release_rest=$!
fi

# The tests that start servers mostly wait on displays and sound: they start as soon as
# both the release timing tests and the asan build are done, beside the processor-bound half.
until [ -s "$work/asan_build.time" ] || [ -s "$work/asan.status" ]; do sleep 1; done
asan_built=0
if [ -s "$work/asan_build.time" ]; then
  asan_built=1
  echo "== asan tests that start servers, beside those that start none and the release build's others"
  TESTS_PER_CORE=3 timed "asan tests, servers" run_tests asan-server
fi

if [ "$release_built" = 1 ]; then
  rest_status=0
  wait "$release_rest" || rest_status=$?
  echo "== release tests that judge no timing"
  cat "$work/release_rest.log"
  count_tests "$work/release_rest.log" "$rest_status"
  stage_took "release, no timing" "$(cat "$work/release_rest.time")" "beside the asan tests"
fi

echo "== asan build and its tests without servers"
wait "$asan_side" || true
cat "$work/asan_build.log"
if [ "$asan_built" = 0 ]; then
  failed=$((failed + 1))
else
  stage_took "asan build" "$(cat "$work/asan_build.time")" "beside the release build and tests"
  asan_status=$(cat "$work/asan.status" 2>/dev/null || echo 1)
  cat "$work/asan_tests.log"
  count_tests "$work/asan_tests.log" "$asan_status"
  stage_took "asan tests, no server" "$(cat "$work/asan_tests.time" 2>/dev/null || echo 0)" \
    "beside the release and server tests"
fi

echo "stage times:"
printf '%s\n' "${stage_times[@]}"
printf '  %-22s %4d s\n' total "$SECONDS"
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
