#!/usr/bin/env bash
# A long real run of repeat at "50 ms": samples the program's VmRSS about sixty times
# over SECONDS seconds and prints the first, last and largest, with the onsets heard
# in the last 3 s to show it was still playing. Prints "name value" lines.
# Usage: repeat_soak.sh QUIMBEL RECORDING_REPORT RECORDING SECONDS
quimbel=$1 report=$2 recording=$3 seconds=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

bench_open "$quimbel"
sleep 1
form_type_keys '1234567890*#ABCD'
form_click_50ms
form_click_repeat
form_click_ok
every=$(awk -v s="$seconds" 'BEGIN { e = s / 60; print (e < 1 ? 1 : e) }')
end=$(awk -v now="$EPOCHREALTIME" -v s="$seconds" 'BEGIN { printf "%.3f\n", now + s }')
samples=()
while awk -v now="$EPOCHREALTIME" -v end="$end" 'BEGIN { exit !(now < end) }'; do
  sleep "$every"
  samples+=("$(proc_kb "$app_pid" VmRSS)")
done
from=$(recorded_bytes "$recording")
sleep 3
recorded_since "$recording" "$from" "$services_dir/last.raw"
form_click_clear

echo "soak.seconds $seconds"
echo "soak.samples ${#samples[@]}"
echo "soak.rss_first_kb ${samples[0]}"
echo "soak.rss_last_kb ${samples[-1]}"
echo "soak.rss_max_kb $(printf '%s\n' "${samples[@]}" | sort -n | tail -n 1)"
echo "soak.hwm_kb $(proc_kb "$app_pid" VmHWM)"
echo "soak.onsets_last_3s $("$report" intervals "$services_dir/last.raw" |
  awk '$1 == "onsets" { print $2 }')"
