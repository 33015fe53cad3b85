#!/usr/bin/env bash
# Runs the key string target once on a key string of 1 MiB of random bytes as UTF-8, and
# once as UTF-16 with lone surrogates kept (the first byte holds the flags); a failing
# input is kept.
# Usage: largest_key_strings.sh KEY_STRING_FUZZER ARTIFACT_DIR
set -uo pipefail
fuzzer=$1 artifacts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
status=0
for flags in '\x04' '\x0b'; do
  input=$work/largest_key_string
  { printf "$flags"; head -c 1048576 /dev/urandom; } >"$input"
  if ! "$fuzzer" -rss_limit_mb=2048 "$input" >"$work/log" 2>&1; then
    status=1
    tail -n 60 "$work/log"
    cp "$input" "$artifacts/largest_key_string-$(od -An -tx1 -N1 "$input" | tr -d ' ')"
    echo "failing input kept in $artifacts"
  fi
done
exit "$status"
