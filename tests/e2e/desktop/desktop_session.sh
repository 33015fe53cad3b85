# Sourced by the desktop tests: the end-to-end prologue, and what a window manager
# would do with the program's window, on top of the shared window helpers.

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/e2e.sh"
app_home=$(mktemp -d "$services_dir/home.XXXXXX")

# True while the program runs and its GUI thread answers a ping within a generous time
# (a repeat pause blocks it for 500 ms by design).
app_responsive() {
  kill -0 "$app_pid" 2>/dev/null && "$window_tool" ping "$form_window" 5000
}

# The program's visible top-level windows: any dialog or second window adds one.
app_visible_windows() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Asks the window to close, as its close box does, and waits for the process to end;
# returns its exit code.
app_close() {
  "$window_tool" close "$form_window"
  local i
  for i in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app_pid"
}

# Polls until "$@" succeeds or $1 seconds have passed.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.5
  done
}
