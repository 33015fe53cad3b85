#!/usr/bin/env bash
# Usage: as_rendered.sh QUIMBEL HEARD_AS_RENDERED
# What the real program sounds is what a rendering of the same session writes, sample
# for sample: the program plays a key string while a user clicks a key, changes the
# tone length, ticks the repeat box mid-pass, changes the tone length again and presses
# "Stop" (timeline_driver.py, over the accessibility bus and xdotool). The sink's
# recording is compared whole with the session rendered in simulated time from the
# program's own account of when each action came (heard_as_rendered).
program=$1 judge=$2
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

keys='1234567890*#ABCD'

e2e_start pulse display accessibility
recording="$services_dir/monitor.raw"
record_start "$recording"
sink_settle
form_open "$program" || fail_now "the window did not open"
form_click_edit
xdotool type --delay 20 "$keys"

from=$(recorded_bytes "$recording")
PYTHONPATH=$_harness_lib /usr/bin/python3 "$(dirname "$0")/timeline_driver.py" "$app_pid" "$keys" \
  '0|push button|OK' '3|push button|Tecla D' '6|radio button|50 ms' '9|check box|Repetir' \
  '21|radio button|100 ms' '25|push button|Stop' >"$services_dir/timeline" ||
  fail_now "the session could not be played as planned"
# The last clip, and room to hear that nothing follows it.
recorded_wait "$recording" 1.5
recorded_since "$recording" "$from" "$services_dir/session.raw"
"$judge" "$services_dir/timeline" "$services_dir/session.raw" ||
  fail "not heard as rendered; the session, as the program told it: $(cat "$services_dir/timeline")"
