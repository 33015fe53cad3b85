#!/usr/bin/env bash
# Kills the sound server in the middle of a pass: the player must finish its pass on
# time and print nothing.
# Usage: server_dies.sh PLAY_KEYS_BINARY
set -uo pipefail  # no -e: the shared helpers tolerate failing kills
play_keys=$1
. "$(dirname "$0")/../../../scripts/lib/services.sh"
trap services_stop EXIT
pulse_start || exit 1

status=0
keys='1234567890*#ABCD1234567890*#ABCD'
"$play_keys" "$keys" long >"$services_dir/out.txt" 2>&1 &
player=$!
sleep 1.5
pulse_stop
start=$SECONDS
wait "$player" || { echo "player failed after the server died"; status=1; }
if [ -s "$services_dir/out.txt" ]; then
  echo "player printed:"; cat "$services_dir/out.txt"; status=1
fi
[ $((SECONDS - start)) -le 10 ] || { echo "player took too long after the server died"; status=1; }
exit $status
