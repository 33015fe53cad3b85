#!/usr/bin/env bash
# The real program on a PipeWire desktop: PipeWire, WirePlumber and pipewire-pulse as a
# session runs them, a null sink recorded from its monitor. Keys typed into the window
# and played must decode in order with their tones 200 ms apart, to within the scatter
# of PipeWire's capture; then PipeWire is killed during a repeating pass and started
# again, and the keys must be heard again, in order, with no restart of the program.
# Usage: play_and_recover.sh QUIMBEL RECORDING_REPORT
program=$1 report=$2
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

# pipewire-pulse feeds a recorder from a thread that is not realtime: at 10 ms of
# latency a busy machine split tones in the recording, or put silence into it.
record_latency_ms=200
sequence='147*2580369#ABCD'
# PipeWire's capture path alone scatters onsets by about 0.75 ms; allowed 3 ms, in
# recorded samples.
tolerance=144
# Generous for the sanitizer build; the sound service tries again at a start a second
# or more after its last try.
reconnect_limit=15


# Plays the typed keys once with " OK " and checks what was heard.
play_and_check() {
  capture=$services_dir/pass.raw
  record_start "$capture"
  sink_settle
  form_click_ok
  # 16 keys 200 ms apart, then the last clip.
  recorded_until "$capture" 4 heard_at_least "$capture" "${#sequence}" &&
    recorded_wait "$capture" 0.3
  record_stop
  heard_exactly "$report" "$capture" "$sequence" "$tolerance"
}

e2e_start pipewire display
form_open "$program" || fail_now "the window did not open"
form_click_sounds # off, so only the player sounds
form_type_keys "$sequence"
play_and_check || fail_now "not heard as played: $sequence, tones 200 ms apart"

# Repeat, and kill PipeWire once the repeating pass is heard.
form_click_repeat
form_click_ok
capture=$services_dir/before.raw
record_start "$capture"
recorded_until "$capture" 2 heard_at_least "$capture" 1 || fail_now "nothing heard from the repeating pass"
record_stop
pipewire_stop
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail_now "the program died with the sound server"

# A server that comes up without taking the null sink is started once more: what is
# checked is the program's recovery, and it then recovers from a second death too.
pipewire_start || { pipewire_stop && pipewire_start; } || fail_now "PipeWire did not start again"
started=$SECONDS
capture=$services_dir/after.raw
record_start "$capture"
until heard=$(decode_dtmf "$capture") && [ ${#heard} -ge 4 ]; do
  ((SECONDS - started < reconnect_limit)) || fail_now "no keys heard within ${reconnect_limit}s of PipeWire's restart"
  sleep 0.5
done
echo "keys heard again about $((SECONDS - started)) s after PipeWire's restart"
# A whole pass within the next 4 s: the player stepped on while the sound was gone.
recorded_until "$capture" 4 heard_a_pass "$capture" "$sequence" || fail_now "heard '$heard' after the restart: no whole pass of '$sequence' in order"
kill -0 "$app_pid" 2>/dev/null || fail_now "the program died"
echo "sound back after PipeWire's restart: $heard"
