#!/usr/bin/env bash
# Runs the sound timing benchmark against a private PulseAudio null sink.
# Usage: run_sound_timing.sh SOUND_TIMING_BINARY
set -uo pipefail
. "$(dirname "$0")/../../scripts/lib/services.sh"
trap services_stop EXIT
pulse_start || exit 1
"$1"
