# Sourced by tests and benchmarks: both cores of the machine held by busy processes,
# as when the user compiles beside the player. Started and stopped by process id.

busy_pids=()

busy_start() {
  local i
  for i in 1 2; do
    (while :; do :; done) &
    busy_pids+=("$!")
  done
}

busy_stop() {
  local p
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${busy_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  busy_pids=()
}
