#!/usr/bin/env bash
# The peer of program_timing.sh: a shell loop that starts one exported clip per key
# with paplay and sleeps the nominal step between starts, measured from the same
# recording in the same way, idle and with both cores busy. Also the delay from each
# paplay launch to its clip's first sample in the sink. Prints "name value" lines.
# Usage: paplay_timing.sh QUIMBEL_RENDER RECORDING_REPORT RECORDING REPEAT_GAPS
render=$1 report=$2 recording=$3 gaps=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"
on_exit+=(wait) # the players of a pass cut short

clips=$services_dir/clips
mkdir -p "$clips"
"$render" clips "$clips" >/dev/null || bench_fail "no clips"

keys50=$(printf '1234567890*#ABCD%.0s' 1 2 3 4 | cut -c 1-50)
launches=()

# The exported clip of key $1 in set $2 (S or KS).
clip_file() {
  local digit=$1
  case $1 in '*') digit=E ;; '#') digit=F ;; esac
  echo "$clips/$2$digit.wav"
}

# Plays key string $1 from set $2 for $3 passes, $4 s between starts within a pass
# and $5 s from the last start of a pass to the first of the next.
play_loop() {
  local pass i players=()
  for ((pass = 1; pass <= $3; pass++)); do
    for ((i = 0; i < ${#1}; i++)); do
      launches+=("$EPOCHREALTIME")
      paplay "$(clip_file "${1:i:1}" "$2")" &
      players+=("$!")
      if ((i + 1 < ${#1})); then sleep "$4"; elif ((pass < $3)); then sleep "$5"; fi
    done
  done
  wait "${players[@]}"  # not the busy processes
}

# Plays as play_loop does and reports the intervals heard under prefix $1.
play_and_measure() {
  local name=$1 from
  shift
  from=$(recorded_bytes "$recording")
  play_loop "$@"
  sleep 0.6
  recorded_since "$recording" "$from" "$services_dir/pass.raw"
  "$report" intervals "$services_dir/pass.raw" | sed "s/^/$name./"
}

sleep 0.5
play_and_measure heard.paplay_long "$keys50" S 1 0.2 0.6
"$report" delays "$recording" "$(cat "$recording.t0")" "${launches[@]}" |
  sed 's/^/paplay.delay_/'
sleep 0.5
play_and_measure heard.paplay_short "$keys50" KS 1 0.1 0.55
busy_start
play_and_measure heard.paplay_long_loaded "$keys50" S 1 0.2 0.6
play_and_measure heard.paplay_short_loaded "$keys50" KS 1 0.1 0.55
busy_stop
sleep 0.5
play_and_measure heard.paplay_repeat_short 1470 KS $((gaps + 1)) 0.1 0.55
sleep 0.5
play_and_measure heard.paplay_repeat_long 1470 S $((gaps + 1)) 0.2 0.6
