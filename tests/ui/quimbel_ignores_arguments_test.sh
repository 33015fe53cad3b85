#!/usr/bin/env bash
# Usage: quimbel_ignores_arguments_test.sh QUIMBEL
# Arguments on the command line change nothing: with Qt's own options given, the window
# opens on the same display, at the same place, with the same title and the same
# pixels, and nothing more is printed, as without any.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/services.sh"
. "$here/../../scripts/lib/window.sh"
trap 'app_stop; services_stop' EXIT
xvfb_start || exit 1
mkdir -p -m 700 "$services_dir/run"
printf 'QWidget { background: red; }\n' >"$services_dir/red.qss"

# Starts the program with the arguments given and prints what a user sees of its window:
# place and size, title, a digest of its pixels, and what it printed.
window_seen() {
  local log=$services_dir/app.log window
  XDG_RUNTIME_DIR=$services_dir/run QT_QPA_PLATFORM=xcb "$program" "$@" >"$log" 2>&1 &
  app_pid=$!
  window=$(window_of_pid "$app_pid")
  if [ -z "$window" ]; then
    echo "no window"
  else
    # The window takes the keyboard focus, and its caret blinks in a phase a picture
    # would catch: the focus goes back to the bare screen before the picture.
    xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    sleep 0.5  # the first paint, and the one without the caret
    xdotool getwindowgeometry "$window" | tail -n +2
    xdotool getwindowname "$window"
    import -silent -window "$window" rgb:- | md5sum
  fi
  app_stop
  cat "$log"
}

expected=$(window_seen)
case "$expected" in "no window"*) echo "no window without arguments" >&2; exit 1 ;; esac
argument_sets=(
  "-reverse"
  "-style windows"
  "-stylesheet $services_dir/red.qss"
  "-qwindowgeometry 200x150+0+0"
  "-geometry 200x150+0+0"
  "-qwindowtitle Other"
  "-title Other"
  "-platform offscreen"
  "-display :250"
  "-session abc"
  "-widgetcount"
  "-nograb"
  "-name other"
  "--reverse"
  "any words at all"
)
failed=0
for args in "${argument_sets[@]}"; do
  # shellcheck disable=SC2086 # each set is a list of arguments
  seen=$(window_seen $args)
  if [ "$seen" != "$expected" ]; then
    echo "with '$args' the window differs:" >&2
    diff <(echo "$expected") <(echo "$seen") >&2
    failed=1
  fi
done
exit "$failed"
