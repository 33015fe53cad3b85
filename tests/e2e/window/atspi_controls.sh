# Sourced by the window tests that work the controls as a user does but find them as a
# screen reader does: by role and name over the accessibility bus, each at the rectangle
# the program reports for it. The prologue of every end-to-end test comes with it.

_atspi_controls_lib="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib" && pwd)"
source "$_atspi_controls_lib/e2e.sh"

# Starts a display, the accessibility bus, with "openbox" as $2 a window manager, and
# the program $1 on them; all of it stops when the test exits.
desktop_with_program() {
  e2e_start display accessibility
  [ "${2:-}" != openbox ] || e2e_start openbox
  program_start "$1" || { echo "no window" >&2; return 1; }
}

atspi_window_py=$_atspi_controls_lib/atspi_window.py

# Runs atspi_window.py on the program started last: control focus|extents|... ROLE NAME.
control() { /usr/bin/python3 "$atspi_window_py" "$app_pid" "$@"; }

key_string() { control text text Secuencia; }

# Starts the program with its accessibility on (app_start, from window.sh) and waits
# until its window is shown and on the bus. Sets main_window.
program_start() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 app_start "$1"
  main_window=$(window_of_pid "$app_pid") || return 1
  control focused >/dev/null
}

# Moves the pointer into the window, over no control: without a window manager the
# keyboard follows the pointer.
pointer_into_window() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  pointer_to $((X + WIDTH - 3)) $((Y + HEIGHT - 3))
}

# Clicks the middle of a control: click_control ROLE NAME.
click_control() { form_click "$@"; }
