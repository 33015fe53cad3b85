#!/usr/bin/env bash
# Usage: quimbel_without_display_test.sh QUIMBEL
# Without a display the program must end with exit code 1 and one line on stderr.
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for display in "" ":250"; do
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err"
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>"$err"
  fi
  rc=$?
  lines=$(wc -l <"$err")
  if [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q '^quimbel: ' "$err"; then
    echo "display '$display': exit code $rc, stderr:" >&2
    cat "$err" >&2
    exit 1
  fi
done
