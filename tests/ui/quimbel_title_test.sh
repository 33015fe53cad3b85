#!/usr/bin/env bash
# Usage: quimbel_title_test.sh QUIMBEL
# The "Web " box is captioned with the title taken from the program's file name, and a
# file name that begins with a dot gives an empty caption (not the file name). Every
# window of the program has a WM_CLASS; with an empty title, the file's name as its
# instance and the empty title as its class.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/services.sh"
. "$here/../../scripts/lib/window.sh"
trap 'app_stop; services_stop' EXIT
xvfb_start || exit 1
mkdir -p -m 700 "$services_dir/run"

# Each case: the program's file name | the caption the box must have | the WM_CLASS
# its windows must have (any, when blank).
cases=(
  "QUIMBEL.x86_64|Quimbel|"
  "DTMF.v2|Dtmf|"
  '.hidden||".hidden", ""'
)
failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r name want want_class <<<"$case"
  cp "$program" "$services_dir/$name"
  XDG_RUNTIME_DIR=$services_dir/run QT_QPA_PLATFORM=xcb "$services_dir/$name" 2>/dev/null &
  app_pid=$!
  main=$(window_of_pid "$app_pid")
  if [ -z "$main" ]; then
    echo "program file '$name': no window" >&2
    failed=1
    app_stop
    continue
  fi
  # The menu from the keyboard: the pointer gives the window the focus (no window manager).
  eval "$(xdotool getwindowgeometry --shell "$main")"
  pointer_to $((X + 100)) $((Y + 100))
  sleep 0.3
  xdotool key alt
  sleep 0.3
  xdotool key Return
  box=
  for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$main" | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  got=$([ -n "$box" ] && xdotool getwindowname "$box")
  if [ -z "$box" ] || [ "$got" != "$want" ]; then
    echo "program file '$name': box ${box:-not found}, caption '$got', expected '$want'" >&2
    failed=1
  fi
  for window in $main $box; do
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
    if [ -z "$class" ] || { [ -n "$want_class" ] && [ "$class" != "$want_class" ]; }; then
      echo "program file '$name': window $window has WM_CLASS '${class:-none}', expected '${want_class:-any}'" >&2
      failed=1
    fi
  done
  app_stop
done
exit "$failed"
