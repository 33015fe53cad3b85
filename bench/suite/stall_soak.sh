#!/usr/bin/env bash
# Repeat passes of 32 keys at "100 ms" and at "50 ms" with four busy loops on the two
# cores, then "Stop": every key start judged against the nominal grid in the sink's
# recording, the tones counted and measured, and the keys heard after "Stop" counted.
# Prints "name value" lines.
# Usage: stall_soak.sh QUIMBEL RECORDING_REPORT RECORDING PASSES
quimbel=$1 report=$2 recording=$3 passes=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

keys='1234567890*#ABCD1234567890*#ABCD'
bench_open "$quimbel"
form_type_keys "$keys"
form_click_repeat
for length in 100 50; do
  if [ "$length" = 50 ]; then form_click_50ms; else form_click_100ms; fi
  # A pass: 31 steps and the gap before the next pass's first key.
  pass_ms=$((31 * 2 * length + 500 + length))
  from=$(recorded_bytes "$recording")
  busy_start
  busy_start
  form_click_ok
  sleep "$(awk -v n="$passes" -v p="$pass_ms" 'BEGIN { print (n * p - p / 2) / 1000 }')"
  form_click_clear # "Stop" while the last pass plays
  stopped=$(recorded_bytes "$recording")
  busy_stop
  recorded_wait "$recording" 1.5
  recorded_since "$recording" "$from" "$services_dir/soak.raw"
  recorded_since "$recording" "$stopped" "$services_dir/after.raw"
  "$report" intervals "$services_dir/soak.raw" | awk -v p="stallsoak.$length." '{ print p $0 }'
  echo "stallsoak.$length.expected_at_least $((passes * ${#keys} - ${#keys}))"
  # A clip that began before "Stop" plays out; a key that begins after it was planned.
  echo "stallsoak.$length.after_stop $("$report" tones "$services_dir/after.raw" |
    awk '$1 > 4800 { n++ } END { print n + 0 }')"
done
