# Sourced first by every script of the suite that starts something: the shared harness
# (services, window, busy loops), figures from /proc, everything the script started
# stopped when it exits, and one way to give up.
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/proc.sh"

bench_name=$(basename "$0" .sh)
_bench_exit() {
  local status=$?
  harness_stop "$status"
  exit "$status"
}
trap _bench_exit EXIT

# Gives the benchmark up, saying why: run_suite.sh leaves its figures out of the table.
bench_fail() {
  echo "$bench_name: $*" >&2
  exit 1
}

# Opens the program $1 (form_open) or gives up.
bench_open() { form_open "$1" || bench_fail "the window did not open"; }

# Starts a private sound server, its sink recorded by SINK_RECORDER ($1) into
# $recording from now on, and a display; gives up when one does not start.
bench_start_recorded() {
  pulse_start || bench_fail "PulseAudio did not start"
  recording=$services_dir/sink.raw
  "$1" "$recording" "$recording.t0" &
  services_pids+=("$!")
  sink_settle "$recording"
  xvfb_start || bench_fail "Xvfb did not start"
}
