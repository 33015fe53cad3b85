#!/usr/bin/env bash
# The window's thread held up at the repeat: "1234" with the repeat box ticked, at each
# tone length, the GUI thread stopped (ptrace) at the first pass's last key, or 0.1 s
# or 0.3 s into the 500 ms wait after it, for 1 s and for the plan's length less one
# step; then four passes and "Stop". Every key start judged against the nominal grid
# in the sink's recording. Prints "name value" lines.
# Usage: repeat_stalls.sh QUIMBEL RECORDING_REPORT RECORDING STALL_THREAD
quimbel=$1 report=$2 recording=$3 stall_thread=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

bench_open "$quimbel"
form_type_keys 1234
form_click_repeat
# " OK " starts the first key two intervals after it: the form's 75 ms each until a key
# has started, then the tone length of the key started last.
interval=75
for length in 100 50; do
  if [ "$length" = 50 ]; then form_click_50ms; else form_click_100ms; fi
  longest=$((1600 - 2 * length))
  for into in 0 100 300; do
    for ms in 1000 "$longest"; do
      p="repeatstall.$length.$into.$ms."
      last_key=$((2 * interval + 3 * 2 * length))
      pass_ms=$((3 * 2 * length + 500 + length))
      from=$(recorded_bytes "$recording")
      form_click_ok
      sleep "$(awk -v t=$((last_key + into)) 'BEGIN { print t / 1000 }')"
      "$stall_thread" "$app_pid" "$ms"
      sleep "$(awk -v t=$((4 * pass_ms)) 'BEGIN { print t / 1000 }')"
      form_click_clear # "Stop"
      interval=$length
      recorded_wait "$recording" 1
      recorded_since "$recording" "$from" "$services_dir/repeat_stall.raw"
      "$report" intervals "$services_dir/repeat_stall.raw" |
        awk -v p="$p" '$1 ~ /^(onsets|keys|step_worst_samples|repeat_worst_samples|drift_samples)$/ {
          print p $0 }'
    done
  done
done
