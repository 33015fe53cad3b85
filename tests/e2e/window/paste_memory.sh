#!/usr/bin/env bash
# Usage: paste_memory.sh QUIMBEL
# Memory stays flat however often the user pastes: the edit box keeps one level of
# undo. A 1,000,000-character key string is copied and pasted over itself four times
# (Ctrl+A, Ctrl+V); the resident memory after the fourth paste may exceed that after
# the first by 8 MB at most (each paste kept for undo would add some 20 MB).
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"
form_click text Secuencia
control settext text Secuencia 100000 1234567890
xdotool key ctrl+a ctrl+c
sleep 1

resident_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$app_pid/status"; }
sizes=()
for paste in 1 2 3 4; do
  xdotool key ctrl+a ctrl+v
  sleep 3
  sizes+=("$(resident_kb)")
done
length=$(control text text Secuencia | tr -d '\n' | wc -c)
echo "resident memory after each paste: ${sizes[*]} kB; the box holds $length characters"
[ "$length" = 1000000 ] || fail "the pastes left $length characters, not 1000000"
growth=$((sizes[3] - sizes[0]))
[ "$growth" -le 8192 ] || fail "memory grew by $growth kB over three more pastes"
