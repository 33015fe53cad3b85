#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz build preset: in the sanitizer build, build-asan/)
# and fuzzes each for a bounded time over a copy of its seed corpus, side by side. Fails
# on any crash, leak or sanitizer report; failing inputs are kept in
# build-asan/fuzz/artifacts/.
# Usage: scripts/fuzz.sh [--long | SECONDS_PER_TARGET]
#   (none)    10 s a target, as scripts/test.sh runs them
#   --long    60 s a target, or any number of seconds given
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") seconds=10 ;;
  --long) seconds=60 ;;
  *[!0-9]*) echo "usage: $0 [--long | SECONDS_PER_TARGET]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac
scripts/build.sh fuzz
QUIMBEL_FUZZ_SECONDS=$seconds ctest --preset fuzz
