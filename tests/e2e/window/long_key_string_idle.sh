#!/usr/bin/env bash
# Usage: long_key_string_idle.sh QUIMBEL
# A long key string costs nothing while nothing changes: with the caret in a box
# holding 1,000,000 characters (digits, then a mix of scripts and an emoji), the
# program uses at most one clock tick of CPU in 10 s.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/lib/services.sh"
source "$here/../../../scripts/lib/window.sh"
source "$here/../../../scripts/lib/atspi.sh"
source "$here/atspi_controls.sh"
trap 'app_stop; atspi_stop; services_stop' EXIT

xvfb_start || exit 1
atspi_start || exit 1
program_start "$program" || { echo "no window" >&2; exit 1; }
click_control text Secuencia

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
failures=0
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
  [ "$used" -le 1 ] || { echo "FAIL: the idle box used $used ticks" >&2; failures=$((failures + 1)); }
done
exit $((failures > 0))
