# Sourced first by every end-to-end test script: one set of shell options, one meaning
# of a failed check, the shared helpers, and all that the test started stopped by its
# process id when the test exits. `e2e_start SERVICE...` then starts what it needs.
set -uo pipefail # no -e: a check that fails says so through fail, and the test goes on

_e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$_e2e_lib/services.sh"
source "$_e2e_lib/window.sh"
source "$_e2e_lib/busy_load.sh"

# A failed check, told on a line of its own; the test goes on and fails when it ends.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# A failed check that leaves nothing to check after it.
fail_now() {
  fail "$@"
  exit 1
}

# Commands the test adds for its exit, run before the shared services stop.
e2e_cleanup=()
_e2e_exit() {
  local status=$? command
  [ "$failures" -eq 0 ] || status=1
  for command in "${e2e_cleanup[@]}"; do eval "$command"; done
  busy_stop
  app_stop
  # What the program said, for a test that failed.
  if [ "$status" != 0 ] && [ -s "${app_home:-}/app.log" ]; then
    echo "--- program output" >&2
    cat "$app_home/app.log" >&2
  fi
  pipewire_stop
  atspi_stop
  services_stop
  exit "$status"
}
trap _e2e_exit EXIT

# Starts each service named, in order: display (Xvfb), openbox, pulse (PulseAudio),
# pipewire, accessibility (the bus; the program joins it when started after it). One
# that does not start fails the test there.
e2e_start() {
  local service
  for service; do
    case $service in
      display) xvfb_start ;;
      openbox) openbox_start ;;
      pulse) pulse_start ;;
      pipewire) pipewire_start ;;
      accessibility) atspi_start ;;
      *) false ;;
    esac || fail_now "$service did not start"
  done
}
