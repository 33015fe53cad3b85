# Sourced after services.sh by the tests and the benchmarks: starts the program on the
# private display and works its main window as a user does, through the window system
# (xdotool moves the pointer, clicks and types), at the controls a screen reader finds
# there: each is found by its accessible role and name over AT-SPI, never by a place
# of our own.

_window_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$_window_lib/atspi.sh"
_atspi_window=$_window_lib/atspi_window.py

# Starts "$@" (the program, maybe behind a tracer) in the background with the private
# display and sound server, in the home $app_home (a fresh one unless set, as a new
# desktop user would have it); its output goes to $app_home/app.log. Sets app_pid.
# With the accessibility bus up (atspi_start), the program joins it.
app_start() {
  app_home=${app_home:-$(mktemp -d "$services_dir/home.XXXXXX")}
  mkdir -p -m 700 "$app_home/run"
  local accessible=()
  [ -z "${atspi_group:-}" ] || accessible=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
  env HOME="$app_home" XDG_RUNTIME_DIR="$app_home/run" QT_QPA_PLATFORM=xcb "${accessible[@]}" \
    "$@" >>"$app_home/app.log" 2>&1 &
  app_pid=$!
}

# Ends the program started last, by its process id.
app_stop() {
  [ -n "${app_pid:-}" ] || return 0
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# Prints the id of the first visible window of process $1, waiting up to 10 s.
window_of_pid() {
  local i id
  for i in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Prints the id of the first visible window whose name matches $1, waiting up to 30 s.
# Polls without pause: xdotool's own --sync looks only twice a second.
window_wait() {
  local deadline=$((SECONDS + 30)) id
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
  done
  return 1
}

# The window's place on the screen, as "X Y".
_form_origin() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}

# Finds the main window of the program started last (sets form_window) and, when the
# program is on the accessibility bus, waits until it shows its controls there and
# keeps where they are for the runs off the bus (form_learn); off the bus, checks that
# the window stands where it stood then.
form_places=
form_find() {
  form_window=$(window_wait '^Quimbel') || return 1
  if [ -n "${atspi_group:-}" ]; then
    form_places=$services_dir/form_places
    _form_origin "$form_window" >"$form_places.origin"
    /usr/bin/python3 "$_atspi_window" "$app_pid" places >"$form_places" || return 1
  elif [ -z "$form_places" ]; then
    echo "form_find: the program is not on the accessibility bus and form_learn was not run" >&2
    return 1
  elif [ "$(_form_origin "$form_window")" != "$(cat "$form_places.origin")" ]; then
    echo "form_find: the window is at $(_form_origin "$form_window"), not where form_learn found it" >&2
    return 1
  fi
}

# Runs the program $1 once with the accessibility bus up to learn where its controls
# are, for a test that runs it later off the bus (traced, or measured as users run it).
form_learn() {
  local own_bus=
  [ -n "${atspi_group:-}" ] || { atspi_start && own_bus=1; } || return 1
  local app_home
  app_home=$(mktemp -d "$services_dir/learn.XXXXXX")
  app_start "$1"
  form_find
  local status=$?
  app_stop
  [ -z "$own_bus" ] || atspi_stop
  return $status
}

# Starts the program $1 and finds its window (form_find): the one way every test and
# benchmark opens it. Off the accessibility bus, learns first where the controls are
# (form_learn); on it, the program tells where they are now. Says which step failed.
form_open() {
  if [ -z "${atspi_group:-}" ]; then
    form_learn "$1" || { echo "no controls found on the accessibility bus" >&2; return 1; }
  fi
  app_start "$1"
  form_find || { echo "no window" >&2; return 1; }
}

# Runs atspi_window.py on the program started last, on the accessibility bus:
# control focus|focused|extents|checked|text|selection|settext ... ROLE NAME.
control() { /usr/bin/python3 "$_atspi_window" "$app_pid" "$@"; }
# What the edit box holds, as a screen reader reads it.
key_string() { control text text Secuencia; }

# Prints the centre of the control with accessible role $1 and name $2, as "X Y": where
# the program shows it now when it is on the accessibility bus, else where form_learn
# found it.
form_place() {
  if [ -n "${atspi_group:-}" ]; then
    /usr/bin/python3 "$_atspi_window" "$app_pid" place "$1" "$2"
  else
    awk -F'|' -v role="$1" -v name="$2" '$1 == role && $2 == name {
        print $3, $4; found = 1; exit }
      END { exit !found }' "$form_places" ||
      { echo "form_place: no $1 '$2' in the window" >&2; return 1; }
  fi
}

# Moves the pointer to X Y on the screen (pointer_to), and clicks there (click_at), giving
# the program a moment to take the click.
pointer_to() { "$_window_lib/pointer.sh" "$1" "$2"; }
click_at() { "$_window_lib/pointer.sh" "$1" "$2" click && sleep 0.2; }

# Presses the mouse button on (form_press) or clicks (form_click) the control with
# accessible role $1 and name $2.
form_press() {
  local place
  place=$(form_place "$1" "$2") || return 1
  pointer_to $place
  xdotool mousedown 1
}
form_click() {
  local place
  place=$(form_place "$1" "$2") || return 1
  click_at $place
}

form_click_edit() { form_click text Secuencia; }
form_click_sounds() { form_click 'check box' Sonidos; }
form_click_repeat() { form_click 'check box' Repetir; }
form_click_50ms() { form_click 'radio button' '50 ms'; }
form_click_100ms() { form_click 'radio button' '100 ms'; }
form_click_ok() { form_click 'push button' OK; }
# The clear button, named "Borra" when the window was found ("Stop" while playing).
form_click_clear() { form_click 'push button' Borra; }

# The accessible name of the button of key $1.
form_key_name() {
  case $1 in
    '*') echo 'Tecla asterisco' ;;
    '#') echo 'Tecla almohadilla' ;;
    *) echo "Tecla $1" ;;
  esac
}
form_click_key() { form_click 'push button' "$(form_key_name "$1")"; }
form_press_key() { form_press 'push button' "$(form_key_name "$1")"; }

# Moves the pointer into the window, over no control: without a window manager the
# keyboard follows the pointer.
pointer_into_window() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$form_window")"
  pointer_to $((X + WIDTH - 3)) $((Y + HEIGHT - 3))
}

# Replaces the key string: clears it while the player is idle, then types $1.
form_type_keys() {
  form_click_clear
  form_click_edit
  xdotool type --delay 20 "$1"
  sleep 0.2
}
