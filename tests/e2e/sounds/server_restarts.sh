#!/usr/bin/env bash
# The sound server is killed in the middle of a repeating pass and started again, as a
# user's session does it: a private PulseAudio found through XDG_RUNTIME_DIR, and a
# recorder at the default latency on the sink's monitor right after the restart (it
# holds the sink at a long latency until our stream asks for less). Once the sound is
# back, every key heard must be the window's key of its step and sound where the keys
# sounded before the restart (the grid's phase to within 10 ms, its steps exact to 12
# recorded samples); only the first may be the step that fell due as the stream came
# up, sounding at once. After "Stop" no key planned after it may sound.
# Usage: server_restarts.sh QUIMBEL RECORDING_REPORT SINK_RECORDER
program=$1 report=$2 recorder=$3
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"
on_exit+=(pulse_own_stop)
unset PULSE_SERVER # the program and our clients find the server by XDG_RUNTIME_DIR

# 40 keys in no repeating order, so that a key heard names its step within a pass.
keys='2B7#0C49*A1D385627B0#94C*1A8D36520B*7#1'
step_ms=200 repeat_ms=600 lead_ms=30
pass_ms=$(((${#keys} - 1) * step_ms + repeat_ms))
phase_ms=10 spread_ms=0.25

app_home=$(mktemp -d "$services_dir/home.XXXXXX")
mkdir -p -m 700 "$app_home/run"
# Runs "$@" as a client of the private server.
pulse_client() { env XDG_RUNTIME_DIR="$app_home/run" HOME="$app_home" "$@"; }

# Starts the server as a user would, in the foreground of a background job, and waits
# until it answers.
pulse_own_start() {
  rm -f "$app_home/run/pulse/pid"
  env XDG_RUNTIME_DIR="$app_home/run" HOME="$app_home" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-null-sink sink_name=cap rate=48000 channels=1" \
    -L module-native-protocol-unix >>"$services_dir/pulse.log" 2>&1 &
  pulse_own_pid=$!
  local i
  for i in $(seq 100); do
    pulse_client pactl info >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "pulseaudio did not answer" >&2
  return 1
}
pulse_own_stop() {
  [ -n "${pulse_own_pid:-}" ] || return 0
  kill -9 "$pulse_own_pid" 2>/dev/null || true
  wait "$pulse_own_pid" 2>/dev/null || true
  pulse_own_pid=
}

# Starts the recorder that also says when its first sample was played: $1.raw, $1.t0.
timed_record_start() {
  pulse_client "$recorder" "$1.raw" "$1.t0" 2>>"$services_dir/recorders.log" &
  services_pids+=("$!")
}

# The program's stream, as "buffer sink" latency in ms, from the server's list.
stream_latency() {
  pulse_client pactl list sink-inputs | awk '
    /Buffer Latency:/ { b = $3 / 1000 } /Sink Latency:/ { s = $3 / 1000 }
    END { if (b != "") printf "%.1f %.1f\n", b, s }'
}

# Prints "SECONDS KEY" for each tone in the recording $1.raw: when its clip's first
# sample was played ($1.t0 says when the recording's first sample was), in seconds
# since the epoch.
tones_at() {
  local t0
  t0=$(cat "$1.t0")
  "$report" tones "$1.raw" | awk -v t0="$t0" '{ printf "%.6f %s\n", t0 + $1 / 48000, $2 }'
}

# For each "SECONDS KEY" line on standard input from $1 to $2 (seconds since the
# epoch): how far it is from the nearest step of the window's grid that plays that key,
# the grid starting at $3 (pass 0's first key as heard before the restart). Prints
# "SECONDS KEY ERROR_MS".
grid_errors() {
  awk -v from="$1" -v to="$2" -v base="$3" -v keys="$keys" -v step="$step_ms" \
    -v pass="$pass_ms" '
    $1 >= from && $1 <= to {
      ms = ($1 - base) * 1000; best = 1e9
      for (p = int(ms / pass) - 1; p <= int(ms / pass) + 1; p++)
        for (i = 0; i < length(keys); i++) {
          if (substr(keys, i + 1, 1) != $2) continue
          e = ms - (p * pass + i * step)
          if ((e < 0 ? -e : e) < (best < 0 ? -best : best)) best = e
        }
      printf "%s %s %.3f\n", $1, $2, best
    }'
}

e2e_start display
pulse_own_start || fail_now "pulseaudio did not start"
timed_record_start "$services_dir/before"
sink_settle "$services_dir/before.raw"
form_open "$program" || fail_now "the window did not open"
form_click_sounds # off: only the player sounds
form_click_100ms
form_click_repeat
form_click_edit
xdotool type --delay 20 "$keys"
sleep 0.5
before=$(stream_latency)
form_click_ok
sleep 2.5
before_playing=$(stream_latency)
pulse_own_stop
sleep 0.5
pulse_own_start || fail_now "pulseaudio did not start again"
answered=$EPOCHREALTIME
pulse_client parec -d cap.monitor --format=s16le --rate=48000 --channels=1 \
  >"$services_dir/default_latency.raw" 2>>"$services_dir/recorders.log" &
services_pids+=("$!")
# The program's new stream: it tries again every few seconds.
until pulse_client pactl list short sink-inputs | grep -q .; do
  awk -v a="$answered" -v n="$EPOCHREALTIME" 'BEGIN { exit !(n - a > 10) }' &&
    fail_now "no stream within 10 s of the server's restart"
  sleep 0.02
done
connected=$EPOCHREALTIME
sleep 0.3
timed_record_start "$services_dir/after"
recorded_wait "$services_dir/after.raw" 3
after_1s=$(stream_latency)
recorded_wait "$services_dir/after.raw" 3
after_6s=$(stream_latency)

# Where the window's grid is: the first key of the pass as heard before the restart.
read -r base first_key <<<"$(tones_at "$services_dir/before" | head -n 1)"
[ "$first_key" = "${keys:0:1}" ] || fail "the pass began with '$first_key', not '${keys:0:1}'"
# "Stop" in the middle of a step, by the heard grid: a key heard up to 30 ms (the lead)
# after the click was started before it.
pointer_to $(form_place 'push button' Borra)
stop_at=$(awk -v b="$base" -v n="$EPOCHREALTIME" -v s="$step_ms" -v l="$lead_ms" 'BEGIN {
  ms = (n - b) * 1000 + 300; k = int(ms / s) + 1; printf "%.6f\n", b + (k * s + s / 2 - l) / 1000 }')
sleep "$(awk -v t="$stop_at" -v n="$EPOCHREALTIME" 'BEGIN { d = t - n; print (d > 0 ? d : 0) }')"
stop_from=$EPOCHREALTIME
xdotool click 1
stop_to=$EPOCHREALTIME
recorded_wait "$services_dir/after.raw" 4

tones_at "$services_dir/before" >"$services_dir/before.tones"
tones_at "$services_dir/after" >"$services_dir/after.tones"
grid_errors 0 "$stop_from" "$base" <"$services_dir/before.tones" >"$services_dir/before.errors"
sound_back=$(head -n 1 "$services_dir/after.tones" | cut -d ' ' -f 1)
grid_errors "${sound_back:-0}" "$stop_from" "$base" <"$services_dir/after.tones" | tail -n +2 \
  >"$services_dir/after.errors"
late=$(awk -v s="$stop_to" -v l="$lead_ms" '$1 > s + (l + 20) / 1000' "$services_dir/after.tones")
summary() { awk '{ e = $3 < 0 ? -$3 : $3; if (e > w) w = e; s += $3; n++
    if (n == 1 || $3 < lo) lo = $3; if (n == 1 || $3 > hi) hi = $3 }
  END { if (n) printf "%d keys, mean %.2f ms, worst %.2f ms, spread %.3f ms\n", n, s / n, w, hi - lo
        else print "no keys" }' "$1"; }
echo "stream latency (buffer sink, ms): before the pass $before, playing $before_playing;" \
  "1 s after the new stream $after_1s, 6 s after $after_6s"
echo "before the restart, off the grid: $(summary "$services_dir/before.errors")"
echo "after the restart to Stop, the first key heard left out, off the grid: $(summary "$services_dir/after.errors")"
echo "sound back $(awk -v a="$answered" -v b="${sound_back:-0}" 'BEGIN { printf "%.2f", b - a }') s after the server answered;" \
  "its first key $(grid_errors 0 1e12 "$base" <"$services_dir/after.tones" | head -n 1 | cut -d ' ' -f 3) ms off the grid"
echo "keys heard after Stop: $(echo -n "$late" | grep -c .); the last key heard began" \
  "$(tail -n 1 "$services_dir/after.tones" | awk -v s="$stop_from" '{ printf "%.3f", $1 - s }') s" \
  "after the click began ($(awk -v a="$stop_from" -v b="$stop_to" 'BEGIN { printf "%.3f", b - a }') s to click)"
echo "new stream $(awk -v a="$answered" -v c="$connected" 'BEGIN { printf "%.2f", c - a }') s after the server answered"

[ "$(wc -l <"$services_dir/before.errors")" -ge 8 ] || fail "too few keys heard before the restart"
[ "$(wc -l <"$services_dir/after.errors")" -ge 8 ] || fail "too few keys heard after the restart"
awk -v t="$phase_ms" '{ e = $3 < 0 ? -$3 : $3 } e > t { print "  off the grid:", $0; bad = 1 }
  END { exit bad }' "$services_dir/after.errors" || fail "keys off the window's grid after the restart"
awk -v t="$spread_ms" '{ if (NR == 1 || $3 < lo) lo = $3; if (NR == 1 || $3 > hi) hi = $3 }
  END { exit !(hi - lo <= t) }' "$services_dir/after.errors" ||
  fail "the steps after the restart are not all of their nominal length"
[ -z "$late" ] || fail "planned keys heard after Stop: $(echo "$late" | tr '\n' ' ')"
if [ "$failures" != 0 ]; then
  echo "--- heard after the restart (seconds since the epoch, key, ms off the grid)" >&2
  grid_errors 0 1e12 "$base" <"$services_dir/after.tones" >&2
fi
