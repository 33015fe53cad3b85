#!/usr/bin/env bash
# Runs every benchmark of the suite against the programs in BUILD_DIR and prints one
# table. The sound service's own benchmark runs first on its own null sink; the rest
# share one private null sink, recorded from start to end, and one Xvfb display.
# Usage: run_suite.sh BUILD_DIR QUICK(0|1) SOAK_SECONDS
build=$1 quick=$2 soak=$3
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bench/suite
report=$build/tests/support/recording/recording_report
quimbel=$build/src/ui/quimbel
runs=7  # starts of each program: start-up varies by a third from one start to the next
if [ "$quick" = 1 ]; then
  gaps=3 clicks=8 steps=2000 passes=5
else
  gaps=10 clicks=30 steps=5000 passes=50
fi

. "$here/lib/prologue.sh"
results=$services_dir/results
: >"$results"

say() { echo "bench: $*" >&2; }
# Runs one piece, adding its lines to the results; a piece that fails leaves its
# figures out of the table.
piece() {
  say "$1"
  shift
  "$@" >>"$results" || say "  could not finish: $*"
}

piece "sound service alone (bench/sound)" \
  "$here/sound_service.sh" "$build/bench/sound/sound_timing"
piece "a PipeWire restart during a repeating pass (its own server)" \
  "$here/pipewire_restart.sh" "$quimbel" "$report"
say "step cost on a 1,000,000-key string"
"$bin/step_cost" "$steps" 2>/dev/null | sed 's/^/step./' >>"$results"

piece "a 10 MB paste, then \" OK \" and \"Stop\" on it, with a screen reader's bus" \
  "$here/paste_freeze.sh" "$quimbel" "$bin"

piece "\" OK \" on 16 keys and on 100,000 keys, with a screen reader's bus" \
  "$here/ok_heard.sh" "$quimbel" "$report" "$build/tests/support/recording/sink_recorder" "$clicks"

bench_start_recorded "$build/tests/support/recording/sink_recorder"

piece "timing as heard from the program" \
  "$here/program_timing.sh" "$quimbel" "$report" "$recording" "$gaps"
piece "timing as heard from a paplay loop" \
  "$here/paplay_timing.sh" "$build/tools/quimbel-render" "$report" "$recording" "$gaps"
piece "click-to-sound delay" \
  "$here/click_delay.sh" "$quimbel" "$report" "$recording" "$clicks"
piece "start-up, memory and idle CPU beside a bare Qt window, with and without a label" \
  "$here/startup.sh" "$quimbel" "$bin/bare_window" "$runs"
piece "$passes repeat passes of 32 keys at each length, four busy loops, then \"Stop\"" \
  "$here/stall_soak.sh" "$quimbel" "$report" "$recording" "$passes"
piece "the GUI thread held at the repeat, at each length" \
  "$here/repeat_stalls.sh" "$quimbel" "$report" "$recording" "$build/tests/support/stall/stall_thread"
piece "\"Stop\" clicked during a stall of the GUI thread" \
  "$here/stop_stalls.sh" "$quimbel" "$report" "$recording" "$build/tests/support/stall/stall_thread"
piece "repeat at \"50 ms\" for $soak s" \
  "$here/repeat_soak.sh" "$quimbel" "$report" "$recording" "$soak"

cp "$results" "$build/bench/suite/results.txt"  # to print again: table.sh <results.txt
"$here/table.sh" <"$results"
