#!/usr/bin/env bash
# Builds the libFuzzer targets with Clang in build-fuzz/ and runs each for a bounded
# time over a copy of its seed corpus. Fails on any crash, leak or sanitizer report.
# Usage: scripts/fuzz.sh [--long | SECONDS_PER_TARGET]
#   (none)    10 s a target: the quick run scripts/test.sh makes
#   --long    60 s a target, or any number of seconds given
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") seconds=10 ;;
  --long) seconds=60 ;;
  *[!0-9]* ) echo "usage: $0 [--long | SECONDS_PER_TARGET]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac
dir=build-fuzz
# Every library is instrumented for coverage and sanitized like the targets.
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIMBEL_WERROR=ON -DQUIMBEL_TESTS=OFF -DQUIMBEL_FUZZ=ON -DQUIMBEL_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" --target fuzz_targets

work=$(mktemp -d)
rm -rf "$dir/artifacts" && mkdir -p "$dir/artifacts"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
# The key string at its largest, once as UTF-8 and once as UTF-16 with lone surrogates
# kept: random mutation seldom grows an input that far within the time given.
for flags in '\x04' '\x0b'; do
  { printf "$flags"; head -c 1048576 /dev/urandom; } >"$work/large_key_string"
  "$dir/fuzz/key_string_fuzzer" -rss_limit_mb=2048 "$work/large_key_string" >"$work/large.log" 2>&1 ||
    { status=1; tail -n 60 "$work/large.log"; cp "$work/large_key_string" "$dir/artifacts/"; }
done
# The targets fuzz side by side, each for the time given; their reports follow in turn.
# CMake lists them, one "name max_len" a line; read on fd 3 so that nothing in the loop
# takes the list as its input.
targets=()
pids=()
while read -r -u 3 target max_len; do
  corpus="$work/$target"
  cp -r "fuzz/corpus/$target" "$corpus"
  "$dir/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len="$max_len" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$target-" >"$work/$target.log" 2>&1 &
  targets+=("$target")
  pids+=("$!")
done 3<"$dir/fuzz/targets.txt"
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  echo "== $target (${seconds}s)"
  if ! wait "${pids[$i]}"; then
    status=1
    tail -n 60 "$work/$target.log"
    for artifact in "$dir/artifacts/$target-"*; do
      [ -e "$artifact" ] && echo "failing input kept as $artifact: $(od -An -tx1 -N 64 "$artifact" | tr -d '\n')"
    done
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$work/$target.log" || true
done
exit $status
