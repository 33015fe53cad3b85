# Sourced by the desktop tests, after tests/e2e/lib/services.sh: starts the real
# program in a window on the private display and works it the way a user and a window
# manager would. The window is found by its caption; the widget offsets below are the
# form's places in its client area, which sits right below the menu bar when no window
# manager frames the window.

session_home=$(mktemp -d /tmp/quimbel-home.XXXXXX)
mkdir -m 700 "$session_home/run"

# Starts "$@" (the program, maybe behind a tracer) with the private display and sound
# server, in a fresh home as a new desktop user would have it; sets app_pid.
app_start() {
  HOME=$session_home XDG_RUNTIME_DIR=$session_home/run QT_QPA_PLATFORM=xcb \
    "$@" >"$session_home/app.log" 2>&1 &
  app_pid=$!
}

# Waits for the main window and sets app_window and the client area's origin.
app_find_window() {
  app_window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quimbel' | head -n 1)
  [ -n "$app_window" ] || return 1
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$app_window")"
  client_x=$X
  client_y=$((Y + HEIGHT - 367))
}

# Clicks at a point given in the client area's coordinates.
app_click() {
  xdotool mousemove --sync $((client_x + $1)) $((client_y + $2)) click 1
  sleep 0.2
}

app_click_edit() { app_click 225 35; }
app_click_repeat() { app_click 312 160; }
app_click_ok() { app_click 334 288; }

# The keypad's buttons by key, as centres in the client area.
app_click_key() {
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
  app_click "$column" "$row"
}

# True while the program runs and its GUI thread answers a ping within a generous time
# (a repeat pause blocks it for 500 ms by design).
app_responsive() {
  kill -0 "$app_pid" 2>/dev/null && "$window_tool" ping "$app_window" 5000
}

# The program's visible top-level windows: any dialog or second window adds one.
app_visible_windows() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Asks the window to close, as its close box does, and waits for the process to end;
# returns its exit code.
app_close() {
  "$window_tool" close "$app_window"
  local i
  for i in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app_pid"
}

app_stop() {
  if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null
  fi
  rm -rf "$session_home"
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
