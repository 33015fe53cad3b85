#!/usr/bin/env bash
# Usage: as_rendered.sh QUIMBEL HEARD_AS_RENDERED
# What the real program sounds is what a rendering of the same session writes, sample
# for sample: the program plays a key string while a user clicks a key, changes the
# tone length, ticks the repeat box mid-pass, changes the tone length again and presses
# "Stop" (timeline_driver.py, over the accessibility bus and xdotool). The sink's
# recording is compared whole with the session rendered in simulated time from the
# program's own account of when each action came (heard_as_rendered).
set -euo pipefail
program=$1 judge=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/lib/services.sh"
source "$here/../../../scripts/lib/window.sh"
source "$here/../../../scripts/lib/atspi.sh"
trap 'app_stop; atspi_stop; services_stop' EXIT

keys='1234567890*#ABCD'

pulse_start
xvfb_start
atspi_start
recording="$services_dir/monitor.raw"
record_start "$recording"
sink_settle
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 app_start "$program"
form_find || { echo "FAIL: no window" >&2; exit 1; }
form_click_edit
xdotool type --delay 20 "$keys"

from=$(recorded_bytes "$recording")
PYTHONPATH="$here/../accessibility" /usr/bin/python3 "$here/timeline_driver.py" "$app_pid" "$keys" \
  '0|push button|OK' '3|push button|Tecla D' '6|radio button|50 ms' '9|check box|Repetir' \
  '21|radio button|100 ms' '25|push button|Stop' >"$services_dir/timeline"
# The last clip, and room to hear that nothing follows it.
recorded_wait "$recording" 1.5
recorded_since "$recording" "$from" "$services_dir/session.raw"
"$judge" "$services_dir/timeline" "$services_dir/session.raw" ||
  { echo "The session, as the program told it:" >&2; cat "$services_dir/timeline" >&2; exit 1; }
