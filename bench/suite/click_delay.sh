#!/usr/bin/env bash
# Click-to-sound delay of the real program: with "Sonidos     " ticked, clicks key
# buttons and takes, for each, the time from xdotool's button release returning to
# the first sample of the key's clip in the sink, as the server says it was played
# (the clip's 50 ms of leading silence is not counted). The same by the older map
# from block arrival, for comparison. Prints "name value" lines.
# Usage: click_delay.sh QUIMBEL RECORDING_REPORT RECORDING CLICKS
quimbel=$1 report=$2 recording=$3 clicks=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

bench_open "$quimbel"
sleep 1
keys='1234567890*#ABCD'
stamps=()
for ((i = 0; i < clicks; i++)); do
  form_press_key "${keys:i%16:1}"
  sleep 0.1
  xdotool mouseup 1
  stamps+=("$EPOCHREALTIME")
  sleep 0.4
done
sleep 0.6
"$report" delays "$recording" "$(cat "$recording.t0")" "${stamps[@]}" |
  sed 's/^/click.delay_/'
"$report" delays "$recording" "$(cat "$recording.t0-arrival")" "${stamps[@]}" |
  sed 's/^/click.arrival_delay_/'
