#!/usr/bin/env bash
# Start-up time and peak memory of the real program beside a bare Qt 6 window and the
# same window with one label, each started RUNS times in turn: the time from starting
# the process to its window being mapped, and VmHWM a second later. Then the bare
# window's CPU over 10 idle seconds and its VmHWM after them. Prints "name value" lines
# (times in ms, medians).
# Usage: startup.sh QUIMBEL BARE_WINDOW RUNS
quimbel=$1 bare=$2 runs=$3
here=$(dirname "$0")
watch=$(dirname "$bare")/map_watch
. "$here/lib/prologue.sh"

# Starts program $3 (arguments after it) with window name $2 once; appends its start-up
# time (from the start to its window mapped, as the display reports the map) and VmHWM
# to files named after $1.
start_once() {
  local name=$1 window=$2 watcher started mapped i
  shift 2
  : >"$services_dir/map"
  timeout 30 "$watch" >"$services_dir/map" &
  watcher=$!
  for i in $(seq 500); do [ -s "$services_dir/map" ] && break; sleep 0.01; done
  started=$EPOCHREALTIME
  app_start "$@"
  wait "$watcher"
  mapped=$(sed -n 2p "$services_dir/map")
  if [ -z "$mapped" ] || ! window_wait "$window" >/dev/null; then
    echo "startup: no window from $*:" >&2
    tail -n 3 "$app_home/app.log" >&2
    app_stop
    return 1
  fi
  awk -v a="$started" -v b="$mapped" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' \
    >>"$services_dir/$name.ms"
  sleep 1
  proc_kb "$app_pid" VmHWM >>"$services_dir/$name.kb"
  app_stop
  sleep 0.3
}

for ((run = 0; run < runs; run++)); do
  start_once quimbel '^Quimbel' "$quimbel"
  start_once bare '^Bare Qt window' "$bare"
  start_once label '^Bare Qt window' "$bare" --label
done
for name in quimbel bare label; do
  echo "startup.${name}_runs $(wc -l <"$services_dir/$name.ms")"
  echo "startup.${name}_ms $(median <"$services_dir/$name.ms")"
  echo "hwm.${name}_start_kb $(median <"$services_dir/$name.kb")"
done

app_start "$bare"
window_wait '^Bare Qt window' >/dev/null || exit 1
sleep 1
before=$(proc_cpu_ticks "$app_pid")
sleep 10
echo "idle.bare_ticks $(($(proc_cpu_ticks "$app_pid") - before))"
echo "idle.clk_tck $(getconf CLK_TCK)"
echo "hwm.bare_idle_kb $(proc_kb "$app_pid" VmHWM)"
