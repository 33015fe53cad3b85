#!/usr/bin/env bash
# Usage: screen_reader.sh QUIMBEL
# Starts the program with accessibility on, on a private display, sound server and
# accessibility bus, and reads and works its window from outside as a screen reader
# does (screen_reader.py).
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/lib/services.sh"
source "$here/../../../scripts/lib/window.sh"
source "$here/../../../scripts/lib/atspi.sh"
trap 'app_stop; atspi_stop; services_stop' EXIT

pulse_start
xvfb_start
atspi_start
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 app_start "$program"
form_find || { echo "FAIL: no window" >&2; exit 1; }
# Debian's own interpreter: pyatspi is installed for it only.
/usr/bin/python3 "$here/screen_reader.py" "$app_pid"
