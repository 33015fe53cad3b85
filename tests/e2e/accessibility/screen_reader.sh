#!/usr/bin/env bash
# Usage: screen_reader.sh QUIMBEL
# Starts the program with accessibility on, on a private display, sound server and
# accessibility bus, and reads and works its window from outside as a screen reader
# does (screen_reader.py).
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start pulse display accessibility
form_open "$program" || fail_now "the window did not open"
# Debian's own interpreter: pyatspi is installed for it only.
PYTHONPATH=$_harness_lib /usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$app_pid"
