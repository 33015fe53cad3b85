#!/usr/bin/env bash
# What a stall of the window's thread costs a "Stop": 32 keys at each tone length, the
# GUI thread held (ptrace) 0.5 s after " OK " for 1 s and for 2.5 s, "Stop" clicked
# 0.2 s into the stall. The click is handled when the thread runs again; the keys
# heard after it, their steps due after the click, are its cost. Prints "name value"
# lines.
# Usage: stop_stalls.sh QUIMBEL RECORDING_REPORT RECORDING STALL_THREAD
quimbel=$1 report=$2 recording=$3 stall_thread=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

# The lead from a step's moment to its clip in the sink: a clip heard later than this
# after the click belongs to a step due after it.
lead_s=0.030

bench_open "$quimbel"
form_type_keys "$(printf '1234567890*#ABCD%.0s' 1 2)"
for length in 100 50; do
  if [ "$length" = 50 ]; then form_click_50ms; else form_click_100ms; fi
  for ms in 1000 2500; do
    form_click_ok
    sleep 0.5
    "$stall_thread" "$app_pid" "$ms" &
    held=$!
    sleep 0.2
    # Read before: the click goes out at once, and click_at returns well after it.
    clicked=$EPOCHREALTIME
    form_click_clear # "Stop", taken once the thread runs again
    wait "$held"
    sleep 0.5
    form_click_clear # "Borra": a pass the stall made end on its own is cleared too
    recorded_wait "$recording" 0.5
    "$report" tones "$recording" |
      awk -v t0="$(cat "$recording.t0")" -v at="$clicked" -v lead="$lead_s" -v p="stopstall.$length.$ms." '
        t0 + $1 / 48000 > at + lead { after++ }
        END { print p "keys_after_stop", after + 0 }'
    form_type_keys "$(printf '1234567890*#ABCD%.0s' 1 2)"
  done
done
