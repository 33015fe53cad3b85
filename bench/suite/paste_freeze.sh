#!/usr/bin/env bash
# A 10 MB paste into the real program, as a user with a screen reader makes it: the
# clipboard holds 5,456,400 UTF-16 characters of mixed text (clipboard_owner), the box
# takes it by Ctrl+V, then " OK " plays it and "Stop" stops it. Meanwhile ping_watch
# asks the window every 5 ms whether it answers. Prints "name value" lines: the
# window's longest spell without an answer during the paste (until 3 s after it shows)
# and from " OK " on, how long until the length counter showed the paste, until the
# first key played and until "Stop" was taken, CPU time, and memory empty, after the
# paste and at its peak, beside the text's UTF-16 size; and, from the program's sound
# on a private null sink, how soon " OK " was heard, on one key and on the paste.
# Usage: paste_freeze.sh QUIMBEL BENCH_BIN_DIR
quimbel=$1 bin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/prologue.sh"

build=$(cd "$bin/../.." && pwd)
bench_start_recorded "$build/tests/support/recording/sink_recorder"
atspi_start || bench_fail "the accessibility bus did not start"
"$build/tests/support/clipboard/clipboard_owner" >"$services_dir/owner" &
on_exit+=("kill $!")
for i in $(seq 300); do [ -s "$services_dir/owner" ] && break; sleep 0.1; done
bench_open "$quimbel"
"$bin/ping_watch" "$form_window" >"$services_dir/pings" &
watch=$!
/usr/bin/python3 "$here/paste_freeze.py" "$app_pid" "$(awk '$1 == "code_points" { print $2 }' \
  "$services_dir/owner")" "$_harness_lib" >"$services_dir/driver" ||
  bench_fail "the driver failed after: $(cat "$services_dir/driver")"
kill "$watch"
wait "$watch"
sleep 0.5 # the last tones into the recording
sed 's/^/paste./' "$services_dir/owner"
awk '$1 !~ /_at$/ { print "paste." $0 }' "$services_dir/driver"
# The longest wait for an answer among the pings sent within each phase.
awk 'NR == FNR { at[$1] = $2; next }
  $1 >= at["paste_at"] && $1 < at["paste_settled_at"] && $2 > paste { paste = $2 }
  $1 >= at["ok_at"] && $1 < at["end_at"] && $2 > ok { ok = $2 }
  END { printf "paste.paste_longest_spell_ms %.0f\npaste.ok_longest_spell_ms %.0f\n", paste, ok }' \
  "$services_dir/driver" "$services_dir/pings"
# From each click on " OK " to the first clip heard after it, one key and the paste.
"$build/tests/support/recording/recording_report" tones "$recording" |
  awk -v t0="$(cat "$recording.t0")" 'NR == FNR { at[$1] = $2; next }
    { heard = t0 + $1 / 48000 }
    !short && heard >= at["short_ok_clicked_at"] - 0.05 { short = heard }
    !long && heard >= at["ok_clicked_at"] - 0.05 { long = heard }
    END {
      if (short) printf "paste.short_ok_heard_ms %.0f\n", (short - at["short_ok_clicked_at"]) * 1000
      if (long) printf "paste.ok_heard_ms %.0f\n", (long - at["ok_clicked_at"]) * 1000
    }' "$services_dir/driver" -
