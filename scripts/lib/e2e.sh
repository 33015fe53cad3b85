# Sourced first by every end-to-end test script: the shared harness (harness.sh) and
# one meaning of a failed check; all that the test started stops when it exits.
# `e2e_start SERVICE...` then starts what it needs.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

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

_e2e_exit() {
  local status=$?
  [ "$failures" -eq 0 ] || status=1
  harness_stop "$status"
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
