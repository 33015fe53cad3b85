#!/usr/bin/env bash
# Runs a command against a private PulseAudio server with a null sink whose monitor is
# recorded from start to end; the command finds the recording in QUIMBEL_SINK_CAPTURE.
set -uo pipefail  # no -e: the shared helpers tolerate failing kills
. "$(dirname "$0")/../../scripts/lib/services.sh"
trap services_stop EXIT
pulse_start || exit 1
export QUIMBEL_SINK_CAPTURE="$services_dir/sink.raw"
record_start "$QUIMBEL_SINK_CAPTURE"
sink_settle
"$@"
