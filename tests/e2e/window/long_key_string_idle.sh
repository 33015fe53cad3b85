#!/usr/bin/env bash
# Usage: long_key_string_idle.sh QUIMBEL
# A long key string costs nothing while nothing changes: with the caret in a box
# holding 1,000,000 characters (digits, then a mix of scripts and an emoji), the
# program uses at most one clock tick of CPU in 10 s.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"
form_click text Secuencia

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
# Each case: how many times | the text repeated.
for case in "1000000|1" "125000|1aé€😀 #"; do
  IFS='|' read -r count unit <<<"$case"
  control settext text Secuencia "$count" "$unit"
  control focus text Secuencia
  sleep 2 # laid out once, after the change
  before=$(cpu_ticks)
  sleep 10
  used=$(($(cpu_ticks) - before))
  echo "caret in a box of $count x '$unit': $used ticks of CPU in 10 s"
  [ "$used" -le 1 ] || fail "the idle box used $used ticks"
done
