#!/usr/bin/env bash
# Usage: click_and_play.sh QUIMBEL
# Starts the program on a private display and sound server, clicks "1", "2", "3" and
# " OK " in its window, and checks what the sound server played: the keys 1, 2, 3 as
# DTMF, their tones starting 200 ms apart.
set -euo pipefail
program=$1
source "$(dirname "$0")/../lib/services.sh"
source "$(dirname "$0")/../lib/window.sh"
trap 'app_stop; services_stop' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pulse_start
xvfb_start
recording="$services_dir/monitor.raw"
record_start "$recording"
# A fresh null sink renders its first two seconds in one block; after that, with the
# recorder on, it renders in small blocks as a sound card would.
sleep 2.5

app_start "$program"
form_find || fail "no window"
form_click_sounds  # off, so only the player sounds
for key in 1 2 3; do form_click_key "$key"; done
form_click_ok
sleep 1.5      # 150 ms to the first key, 200 ms a key, the last clip 200 ms
record_stop

keys=$(decode_dtmf "$recording")
[ "$keys" = "123" ] || fail "decoded '$keys', wanted '123'"

# Tone onsets from the energy envelope in 1 ms blocks (48 samples): a loud block after
# at least 30 quiet ones. Positions come from the sample count, not from arrival times.
onsets=$(od -An -v -td2 -w2 "$recording" | awk '
  { a = $1 < 0 ? -$1 : $1; sum += a; n++ }
  n == 48 {
    loud = sum / 48 > 1500
    if (loud && quiet >= 30) print block
    quiet = loud ? 0 : quiet + 1
    block++; sum = 0; n = 0
  }' | tr '\n' ' ')
read -r -a at <<<"$onsets"
[ "${#at[@]}" -eq 3 ] || fail "found ${#at[@]} tone onsets ($onsets), wanted 3"
for i in 1 2; do
  gap=$((at[i] - at[i - 1]))
  if [ "$gap" -lt 185 ] || [ "$gap" -gt 215 ]; then
    fail "tones $i and $((i + 1)) start $gap ms apart, wanted 200 +- 15 (onsets: $onsets)"
  fi
done
echo "decoded $keys, onsets at $onsets ms"
