#!/usr/bin/env bash
# Plays every key of both tone sets through the sound service into a private null sink
# and requires the DTMF decoder to hear all sixteen, in order; then kills the server
# in the middle of a pass and requires the player to carry on quietly.
# Usage: play_all_keys.sh PLAY_KEYS_BINARY
set -uo pipefail  # no -e: the shared helpers tolerate failing kills
play_keys=$1
. "$(dirname "$0")/../lib/services.sh"
trap services_stop EXIT
pulse_start || exit 1
# One recorder for the whole test keeps the null sink rendering in small blocks, as a
# sound card would; a fresh sink renders its first two seconds in one block.
record_start "$services_dir/all.raw"
sleep 2.5

keys='1234567890*#ABCD'
status=0
for set in long short; do
  from=$(( $(stat -c %s "$services_dir/all.raw") / 2 * 2 ))
  "$play_keys" "$keys" "$set"
  sleep 0.3
  tail -c +$((from + 1)) "$services_dir/all.raw" >"$services_dir/$set.raw"
  heard=$(decode_dtmf "$services_dir/$set.raw" 2>/dev/null)
  echo "$set: played $keys, heard $heard"
  [ "$heard" = "$keys" ] || status=1
done

# The server dies mid-pass: the player finishes its pass on time, silently.
"$play_keys" "$keys$keys" long >"$services_dir/out.txt" 2>&1 &
player=$!
sleep 1.5
record_stop 2>/dev/null
pulse_stop
start=$SECONDS
wait "$player" || { echo "player failed after the server died"; status=1; }
if [ -s "$services_dir/out.txt" ]; then
  echo "player printed:"; cat "$services_dir/out.txt"; status=1
fi
[ $((SECONDS - start)) -le 10 ] || { echo "player took too long after the server died"; status=1; }
exit $status
