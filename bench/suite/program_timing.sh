#!/usr/bin/env bash
# Timing as heard from the real program: a 50-key pass at each tone length, idle and
# with two busy processes holding both cores, a pass whose tone length changes in the
# middle, and a few repeat gaps at each length, typed into the window and started
# with " OK ", with key starts found to the sample in the sink's recording; then the
# CPU the program uses over 10 idle seconds and its peak memory after playing. Prints
# "name value" lines.
# Usage: program_timing.sh QUIMBEL RECORDING_REPORT RECORDING REPEAT_GAPS
quimbel=$1 report=$2 recording=$3 gaps=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

keys50=$(printf '1234567890*#ABCD%.0s' 1 2 3 4 | cut -c 1-50)
short_keys=1470

# Plays with " OK " for $2 seconds (or until the player stops) and reports the
# intervals heard under prefix $1; with $3 = stop, a player still going is stopped
# with "Stop", with $3 = change, "50 ms" is chosen half-way.
play_and_measure() {
  local from
  from=$(recorded_bytes "$recording")
  form_click_ok
  if [ "${3:-}" = change ]; then
    sleep "$(awk -v s="$2" 'BEGIN { print s / 2 }')"
    form_click_50ms
    sleep "$(awk -v s="$2" 'BEGIN { print s / 2 }')"
  else
    sleep "$2"
  fi
  [ "${3:-}" = stop ] && form_click_clear
  sleep 0.6
  recorded_since "$recording" "$from" "$services_dir/pass.raw"
  "$report" intervals "$services_dir/pass.raw" | sed "s/^/$1./"
  echo "$1.decoded $(decode_dtmf "$services_dir/pass.raw" 2>/dev/null | cut -c 1-60)"
}

bench_open "$quimbel"
sleep 1
form_type_keys "$keys50"
echo "heard.typed $keys50"
play_and_measure heard.long 10.4
form_click_50ms
play_and_measure heard.short 5.4
busy_start
form_click_100ms
play_and_measure heard.long_loaded 10.4
form_click_50ms
play_and_measure heard.short_loaded 5.4
busy_stop
# 25 keys at "100 ms", then "50 ms" from the next key on.
form_click_100ms
play_and_measure heard.change 7.8 change

form_click_repeat
form_type_keys "$short_keys"
play_and_measure heard.repeat_short "$(awk -v g="$gaps" 'BEGIN { print g * 0.85 + 0.5 }')" stop
form_click_100ms
play_and_measure heard.repeat_long "$(awk -v g="$gaps" 'BEGIN { print g * 1.2 + 0.5 }')" stop
echo "hwm.quimbel_pass_kb $(proc_kb "$app_pid" VmHWM)"

before=$(proc_cpu_ticks "$app_pid")
sleep 10
echo "idle.quimbel_ticks $(($(proc_cpu_ticks "$app_pid") - before))"
