#!/usr/bin/env bash
# Usage: click_and_play.sh QUIMBEL RECORDING_REPORT
# Starts the program on a private display and sound server, clicks "1", "2", "3" and
# " OK " in its window, and checks what the sound server played: the keys 1, 2, 3 as
# DTMF, their clips starting 200 ms apart to within 12 recorded samples (0.25 ms).
# Then the same again with both cores held by busy processes: every pass is judged.
program=$1 report=$2
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"
e2e_start pulse display
recording="$services_dir/monitor.raw"
record_start "$recording"
sink_settle

# Plays the key string with " OK " and checks what was heard, reported under label $1.
play_and_check() {
  local from
  from=$(recorded_bytes "$recording")
  form_click_ok
  recorded_wait "$recording" 1.5 # 150 ms to the first key, 200 ms a key, the last clip 200 ms
  recorded_since "$recording" "$from" "$services_dir/pass.raw"
  printf '%s: ' "$1"
  heard_exactly "$report" "$services_dir/pass.raw" 123
}

form_open "$program" || fail_now "the window did not open"
form_click_sounds  # off, so only the player sounds
for key in 1 2 3; do form_click_key "$key"; done
play_and_check idle || fail "idle: not as played"
busy_start
play_and_check "both cores busy" || fail "both cores busy: not as played"
busy_stop
