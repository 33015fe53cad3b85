#!/usr/bin/env bash
# Usage: quimbel_without_display_test.sh QUIMBEL
# Whatever window system is asked for, when none can be reached the program ends with
# exit code 1 and one line on stderr saying why, never with Qt's abort.
set -u
program=$1
err=$(mktemp)
runtime=$(mktemp -d)  # no Wayland compositor listens here
trap 'rm -rf "$err" "$runtime"' EXIT
failed=0

# Each case: the environment to set (after clearing the window-system variables) and a
# pattern the one line must match. XDG_RUNTIME_DIR is a private directory unless the
# case unsets it (as a root shell or an ssh session may), which Wayland's library
# complains of by itself.
cases=(
  "|no display to open: DISPLAY is not set$"
  "DISPLAY=:250|the display \":250\" does not answer"
  "WAYLAND_DISPLAY=wayland-250|DISPLAY is not set.*Wayland"
  "XDG_SESSION_TYPE=wayland|DISPLAY is not set.*Wayland"
  "DISPLAY=:250 WAYLAND_DISPLAY=wayland-250|\":250\" does not answer.*Wayland"
  "QT_QPA_PLATFORM=xcb|DISPLAY is not set"
  "QT_QPA_PLATFORM=wayland DISPLAY=:250|Wayland"
  "QT_QPA_PLATFORM=nonesuch|window system \"nonesuch\""
  "-u XDG_RUNTIME_DIR|DISPLAY is not set$"
  "-u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland|XDG_RUNTIME_DIR.* is not set$"
  "-u XDG_RUNTIME_DIR XDG_SESSION_TYPE=wayland|DISPLAY is not set; XDG_RUNTIME_DIR.* is not set$"
  "-u XDG_RUNTIME_DIR DISPLAY=:250 WAYLAND_DISPLAY=wayland-250|\":250\" does not answer; XDG_RUNTIME_DIR"
)
for case in "${cases[@]}"; do
  given=${case%%|*} pattern=${case#*|}
  vars=$given
  runtime_dir=("XDG_RUNTIME_DIR=$runtime")
  if [[ $vars == "-u XDG_RUNTIME_DIR"* ]]; then
    runtime_dir=(-u XDG_RUNTIME_DIR)
    vars=${vars#-u XDG_RUNTIME_DIR}
  fi
  # shellcheck disable=SC2086 # vars is a list of assignments
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    "${runtime_dir[@]}" $vars timeout 20 "$program" 2>"$err"
  rc=$?
  if [ "$rc" -ne 1 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "^quimbel: .*$pattern" "$err"; then
    echo "with '$given': exit code $rc, expected 1 and one line matching '$pattern'; stderr:" >&2
    cat "$err" >&2
    failed=1
  fi
done
exit "$failed"
