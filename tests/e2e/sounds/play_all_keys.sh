#!/usr/bin/env bash
# Plays every key of both tone sets through the sound service into a private null sink
# and requires the DTMF decoder to hear all sixteen, in order, with every key start on
# the grid to within 12 recorded samples (0.25 ms), on an idle machine and with both
# cores held by busy processes. Every pass is judged: the keys to come are planned
# ahead, as the player plans them, so a stalled thread costs nothing that is heard.
# Usage: play_all_keys.sh PLAY_KEYS_BINARY RECORDING_REPORT_BINARY
play_keys=$1 report=$2
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"
e2e_start pulse
# One recorder for the whole test keeps the null sink rendering in small blocks.
record_start "$services_dir/all.raw"
sink_settle

keys='1234567890*#ABCD'

# Plays the keys from set $1 and checks what was heard, reported under label $2.
pass() {
  local from
  from=$(recorded_bytes "$services_dir/all.raw")
  "$play_keys" "$keys" "$1"
  recorded_wait "$services_dir/all.raw" 0.3 # the last clip, after its lead
  recorded_since "$services_dir/all.raw" "$from" "$services_dir/pass.raw"
  printf '%s: played %s, ' "$2" "$keys"
  heard_exactly "$report" "$services_dir/pass.raw" "$keys"
}

for set in long short; do pass "$set" "$set" || fail "$set: not as played"; done
busy_start
for set in long short; do pass "$set" "$set, both cores busy" || fail "$set, both cores busy: not as played"; done
busy_stop
