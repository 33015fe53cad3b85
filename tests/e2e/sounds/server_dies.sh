#!/usr/bin/env bash
# Kills the sound server in the middle of a pass: the player must finish its pass on
# time and print nothing.
# Usage: server_dies.sh PLAY_KEYS_BINARY
play_keys=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"
e2e_start pulse

keys='1234567890*#ABCD1234567890*#ABCD'
"$play_keys" "$keys" long >"$services_dir/out.txt" 2>&1 &
player=$!
sleep 1.5
pulse_stop
start=$SECONDS
wait "$player" || fail "the player failed after the server died"
[ ! -s "$services_dir/out.txt" ] || fail "the player printed: $(cat "$services_dir/out.txt")"
[ $((SECONDS - start)) -le 10 ] || fail "the player took too long after the server died"
