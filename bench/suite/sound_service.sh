#!/usr/bin/env bash
# The sound service alone, through bench/sound's benchmark (its own null sink): its
# figures as "name value" lines for the table.
# Usage: sound_service.sh SOUND_TIMING
set -uo pipefail
here=$(dirname "$0")
"$here/../sound/run_sound_timing.sh" "$1" | sed 's/^/sound./'
