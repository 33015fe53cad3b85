#!/usr/bin/env bash
# Fuzzes one target for QUIMBEL_FUZZ_SECONDS (10 by default) over a copy of its seed
# corpus; fails on any crash, leak or sanitizer report, and keeps the failing input.
# Usage: fuzz_target.sh FUZZER SEED_CORPUS MAX_LEN ARTIFACT_DIR
set -uo pipefail
fuzzer=$1 seeds=$2 max_len=$3 artifacts=$4
seconds=${QUIMBEL_FUZZ_SECONDS:-10}
name=$(basename "$fuzzer")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds" "$work/corpus"
mkdir -p "$artifacts"
rm -f "$artifacts/$name-"*

echo "== $name (${seconds}s)"
"$fuzzer" "$work/corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$max_len" \
  -timeout=20 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" >"$work/log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  for artifact in "$artifacts/$name-"*; do
    [ -e "$artifact" ] && echo "failing input kept as $artifact: $(od -An -tx1 -N 64 "$artifact" | tr -d '\n')"
  done
fi
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$work/log"
exit "$status"
