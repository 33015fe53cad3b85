# Sourced after services.sh by the tests and the benchmarks: starts the program on the
# private display and works its main window by the places of its controls in the
# client area (from Unit1.ui). With no window manager the window has no frame and the
# client area is the bottom 367 pixels of the window, below the menu bar.

# Starts "$@" (the program, maybe behind a tracer) in the background with the private
# display and sound server, in the home $app_home (a fresh one unless set, as a new
# desktop user would have it); its output goes to $app_home/app.log. Sets app_pid.
app_start() {
  app_home=${app_home:-$(mktemp -d "$services_dir/home.XXXXXX")}
  mkdir -p -m 700 "$app_home/run"
  HOME=$app_home XDG_RUNTIME_DIR=$app_home/run QT_QPA_PLATFORM=xcb \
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

# Finds the main window of the program and the origin of its client area.
# Sets form_window, client_x and client_y.
form_find() {
  form_window=$(window_wait '^Quimbel') || return 1
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$form_window")"
  client_x=$X
  client_y=$((Y + HEIGHT - 367))
}

# Moves the pointer to X Y on the screen and waits until it is there. xdotool's --sync
# waits for the pointer to move: 15 s when it stands there already.
pointer_to() {
  [ "$(xdotool getmouselocation | cut -d ' ' -f 1-2)" = "x:$1 y:$2" ] ||
    xdotool mousemove --sync "$1" "$2"
}

# Presses (form_press) or clicks (form_click) at a place in the client area.
form_press() {
  pointer_to $((client_x + $1)) $((client_y + $2))
  xdotool mousedown 1
}
form_click() {
  pointer_to $((client_x + $1)) $((client_y + $2))
  xdotool click 1
  sleep 0.2
}

form_click_edit() { form_click 225 35; }
form_click_sounds() { form_click 312 140; }
form_click_repeat() { form_click 312 160; }
form_click_50ms() { form_click 314 207; }
form_click_100ms() { form_click 384 207; }
form_click_ok() { form_click 334 288; }
form_click_clear() { form_click 398 288; }

# The centre of a key button in the client area, as "X Y".
form_key_place() {
  local column row
  case $1 in
    1 | 4 | 7 | '*') column=50 ;;
    2 | 5 | 8 | 0) column=105 ;;
    3 | 6 | 9 | '#') column=160 ;;
    A | B | C | D) column=231 ;;
  esac
  case $1 in
    1 | 2 | 3 | A) row=122 ;;
    4 | 5 | 6 | B) row=178 ;;
    7 | 8 | 9 | C) row=234 ;;
    0 | '*' | '#' | D) row=289 ;;
  esac
  echo "$column $row"
}

form_click_key() {
  local x y
  read -r x y <<<"$(form_key_place "$1")"
  form_click "$x" "$y"
}

# Replaces the key string: clears it while the player is idle, then types $1.
form_type_keys() {
  form_click_clear
  form_click_edit
  xdotool type --delay 20 "$1"
  sleep 0.2
}
