#!/usr/bin/env bash
# Usage: quimbel_window_system_test.sh QUIMBEL
# Under a Wayland session the program opens its window through X when an X display
# answers (so that it can stay on top and centre itself), on Wayland when none does,
# and always where QT_QPA_PLATFORM says. Runs a real headless Weston beside Xvfb.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/services.sh"
runtime=$services_dir/run
mkdir -p -m 700 "$runtime"
. "$here/../../scripts/lib/window.sh"
trap 'app_stop; services_stop' EXIT

xvfb_start || exit 1
x_display=$DISPLAY
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-quimbel \
  --idle-time=0 >"$services_dir/weston.log" 2>&1 &
services_pids+=($!)
for _ in $(seq 100); do [ -S "$runtime/wayland-quimbel" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-quimbel" ] || { echo "weston did not start" >&2; exit 1; }

# Each case: environment | where the window must open (x or wayland).
cases=(
  "DISPLAY=$x_display|x"
  "DISPLAY=$x_display XDG_SESSION_TYPE=wayland|x"
  "|wayland"
  "DISPLAY=:250|wayland"
  "DISPLAY=$x_display QT_QPA_PLATFORM=wayland|wayland"
)
failed=0
for case in "${cases[@]}"; do
  vars=${case%%|*} want=${case#*|}
  log=$services_dir/app.log
  # shellcheck disable=SC2086 # vars is a list of assignments
  env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY=wayland-quimbel WAYLAND_DEBUG=client $vars "$program" 2>"$log" &
  app_pid=$!
  got=
  for _ in $(seq 200); do
    if grep -q 'xdg_toplevel@[0-9]*\.set_title("Quimbel' "$log"; then got=wayland; break; fi
    if DISPLAY=$x_display xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; then
      got=x
      break
    fi
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  # Lines that are not the Wayland protocol trace: the fallback must print nothing.
  noise=$(grep -v '^\[' "$log")
  app_stop
  if [ "$got" != "$want" ] || [ -n "$noise" ]; then
    echo "with '$vars': window on '${got:-nothing}', expected $want; stderr:" >&2
    printf '%s\n' "$noise" >&2
    failed=1
  fi
done
exit "$failed"
