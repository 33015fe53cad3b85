#!/usr/bin/env bash
# The real program on PipeWire (its own server, null sink and display): a repeating
# pass of 16 keys at "100 ms", its intervals measured over 12 s of the sink's
# recording, then PipeWire killed and started again and the same measured once the
# keys are heard again. Prints "name value" lines.
# Usage: pipewire_restart.sh QUIMBEL RECORDING_REPORT
program=$1 report=$2
here=$(dirname "$0")
. "$here/lib/prologue.sh"
# pipewire-pulse feeds a recorder from a thread that is not realtime (see e2e.pipewire).
record_latency_ms=200
sequence='147*2580369#ABCD'

# Records 12 s into $1 and prints its intervals under prefix $2, from the second clip
# on: the recording may begin in the middle of the first tone, whose cut start reads as
# a step tens of milliseconds off.
measure() {
  local second
  record_start "$1"
  recorded_wait "$1" 12
  record_stop
  second=$("$report" tones "$1" | awk 'NR == 2 { print $1 }')
  # 5 ms into the clip's leading silence, in bytes of 16-bit samples.
  tail -c +$(((second - 240) * 2 + 1)) "$1" >"$1.whole"
  "$report" intervals "$1.whole" | awk -v p="$2" '
    $1 ~ /^(step_count|step_worst_samples|step_mean_ms|repeat_worst_samples|drift_ms)$/ {
      print p $1, $2 }'
}

pipewire_start || bench_fail "PipeWire did not start"
xvfb_start
bench_open "$program"
form_click_sounds # off, so only the player sounds
form_type_keys "$sequence"
form_click_repeat
form_click_ok
sleep 1
measure "$services_dir/before.raw" pwrestart.before.
pipewire_stop
sleep 3
pipewire_start || { pipewire_stop && pipewire_start; } || exit 1
# Measured from the first keys heard again.
recorded=$services_dir/back.raw
record_start "$recorded"
recorded_until "$recorded" 20 heard_at_least "$recorded" 4 || exit 1
record_stop
measure "$services_dir/after.raw" pwrestart.after.
