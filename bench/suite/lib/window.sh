# Sourced by the suite's scripts after tests/e2e/lib/services.sh: starts programs on
# the private display and works the main window by its places in the client area
# (from Unit1.ui). With no window manager the window has no frame and the client area
# is the bottom 367 pixels of the window, right below the menu bar.

# Starts "$@" in the background with its own fresh home; sets app_pid.
app_start() {
  local home
  home=$(mktemp -d "$services_dir/home.XXXXXX")
  mkdir -m 700 "$home/run"
  HOME=$home XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$@" >>"$services_dir/app.log" 2>&1 &
  app_pid=$!
}

# Ends the program started last, by its process id.
app_stop() {
  [ -n "${app_pid:-}" ] || return 0
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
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
form_find() {
  form_window=$(window_wait '^Quimbel') || return 1
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$form_window")"
  client_x=$X
  client_y=$((Y + HEIGHT - 367))
}

# Presses (form_press) or clicks (form_click) at a place in the client area.
form_press() { xdotool mousemove --sync $((client_x + $1)) $((client_y + $2)) mousedown 1; }
form_click() {
  xdotool mousemove --sync $((client_x + $1)) $((client_y + $2)) click 1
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

# Replaces the key string: clears it while the player is idle, then types $1.
form_type_keys() {
  form_click_clear
  form_click_edit
  xdotool type --delay 20 "$1"
  sleep 0.2
}
