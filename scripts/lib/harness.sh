# Sourced first, through e2e.sh or the benchmarks' prologue, by every end-to-end test
# and benchmark script: one set of shell options, the shared helpers, and harness_stop
# for the EXIT trap, which stops all that the script started, by process id.
set -uo pipefail # no -e: a failed check or figure says so, and the script goes on

_harness_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$_harness_lib/services.sh"
source "$_harness_lib/window.sh"
source "$_harness_lib/busy_load.sh"

# Commands the script adds for its exit, run once the busy loops are gone and before
# the program and the shared services stop.
on_exit=()

# Stops everything; with $1, the script's exit status, other than 0, shows first what
# the program said.
harness_stop() {
  local command
  busy_stop
  for command in "${on_exit[@]}"; do eval "$command"; done
  app_stop
  if [ "$1" != 0 ] && [ -s "${app_home:-}/app.log" ]; then
    echo "--- program output" >&2
    cat "$app_home/app.log" >&2
  fi
  pipewire_stop
  atspi_stop
  services_stop
}
