#!/usr/bin/env bash
# Usage: stalls.sh QUIMBEL RECORDING_REPORT STALL_THREAD
# The real program plays "1234567890*#ABCD" at "100 ms" and at "50 ms" while something
# holds it up mid-pass: its GUI thread alone (250 ms, 1 s) or the whole process
# (SIGSTOP, 120 ms and 500 ms). The sink's recording must hold every key, in order, each
# start on the nominal grid to within 12 recorded samples (0.25 ms). Then a stall of
# the GUI thread longer than the plan written ahead (2.5 s): every key still heard, in
# order and whole, and no key before its full step. Last, at the repeat: "1234" with
# the repeat box ticked, the GUI thread held 1 s at the first pass's last key, or 0.1 s
# or 0.3 s into the wait after it, then four passes: the grid may not move.
program=$1 report=$2 stall_thread=$3
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

keys='1234567890*#ABCD'

e2e_start pulse display
recording="$services_dir/monitor.raw"
record_start "$recording"
sink_settle
form_open "$program" || fail_now "the window did not open"
form_click_sounds # off: only the player sounds
form_click_edit
xdotool type --delay 20 "$keys"

# Holds the program up as $1 says (gui MS or process MS).
stall() {
  case $1 in
    gui) "$stall_thread" "$app_pid" "$2" ;;
    process) kill -STOP "$app_pid" && sleep "$(awk "BEGIN { print $2 / 1000 }")" && kill -CONT "$app_pid" ;;
  esac
}

# Plays a pass at tone length $1 (100 or 50), stalled by "$2 $3" 300 ms after " OK ",
# and judges it: on the grid ($4 = grid) or late but whole ($4 = whole).
pass() {
  local length=$1 kind=$2 ms=$3 judge=$4 from heard onsets least shortest
  if [ "$length" = 50 ]; then form_click_50ms; else form_click_100ms; fi
  from=$(recorded_bytes "$recording")
  form_click_ok
  sleep 0.3
  stall "$kind" "$ms"
  # The pass, its stall and the last clip, with room to spare.
  sleep "$(awk "BEGIN { print (16 * 2 * $length + 1200 + $ms) / 1000 }")"
  recorded_since "$recording" "$from" "$services_dir/pass.raw"
  printf '"%s ms", %s thread(s) held %s ms: ' "$length" "$kind" "$ms"
  [ "$judge" = whole ] || { heard_exactly "$report" "$services_dir/pass.raw" "$keys"; return; }
  heard=$(decode_dtmf "$services_dir/pass.raw")
  eval "$("$report" intervals "$services_dir/pass.raw" |
    awk '$1 == "onsets" { print "onsets=" $2 } $1 == "step_least_samples" { print "least=" $2 }
         $1 == "tone_shortest_ms" { print "shortest=" $2 }')"
  echo "heard $heard, $onsets onsets, least step error ${least:-?} samples, shortest tone ${shortest:-?} ms"
  [ "$heard" = "$keys" ] && [ "${onsets:-0}" = "${#keys}" ] && [ "$least" -ge -12 ] &&
    awk "BEGIN { exit !($shortest >= $length - 2) }"
}

for length in 100 50; do
  for stall_case in "gui 250" "gui 1000" "process 120" "process 500"; do
    # shellcheck disable=SC2086
    pass "$length" $stall_case grid || fail "off the grid or a key lost"
  done
done
pass 100 gui 2500 whole || fail "a key lost, cut or early"

form_type_keys 1234
form_click_repeat
interval=100 # " OK " starts the first key two intervals after it, the last key's length
for length in 100 50; do
  if [ "$length" = 50 ]; then form_click_50ms; else form_click_100ms; fi
  for into in 0 100 300; do
    from=$(recorded_bytes "$recording")
    form_click_ok
    sleep "$(awk -v t=$((2 * interval + 6 * length + into)) 'BEGIN { print t / 1000 }')"
    stall gui 1000
    sleep "$(awk -v t=$((4 * (7 * length + 500))) 'BEGIN { print t / 1000 }')"
    form_click_clear # "Stop"
    interval=$length
    sleep 0.5
    recorded_since "$recording" "$from" "$services_dir/pass.raw"
    onsets=0 heard=- worst=99999 gap=99999 drift=99999
    eval "$("$report" intervals "$services_dir/pass.raw" |
      awk '$1 == "onsets" { print "onsets=" $2 } $1 == "keys" { print "heard=" $2 }
           $1 == "drift_samples" { print "drift=" $2 } $1 == "step_worst_samples" { print "worst=" $2 }
           $1 == "repeat_worst_samples" { print "gap=" $2 }')"
    echo "\"$length ms\" repeated, gui thread held 1000 ms ${into} ms after the last key: heard" \
      "$heard, worst step error $worst samples, repeat gap $gap, drift $drift"
    if [ "$onsets" -lt 16 ] || [[ "$(printf '1234%.0s' $(seq 20))" != "$heard"* ]] ||
      [ "${worst#-}" -gt 12 ] || [ "${gap#-}" -gt 12 ] || [ "${drift#-}" -gt 12 ]; then
      fail "the grid moved or a key was lost"
    fi
  done
done
