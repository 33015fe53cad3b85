#!/usr/bin/env bash
# The sound service alone, through bench/sound's benchmark (its own null sink): its
# figures restated as "name value" lines for the table.
# Usage: sound_service.sh SOUND_TIMING
set -uo pipefail
here=$(dirname "$0")
"$here/../sound/run_sound_timing.sh" "$1" | awk '
  /^Long,/ { set = "long" }
  /^Short,/ { set = "short" }
  / starts heard/ { print "sound." set ".heard", $(NF - 4) "/" $(NF - 2) }
  /call to first sample/ {
    gsub(/,/, "")
    for (i = 1; i <= NF; i++) {
      if ($i == "median") print "sound." set ".delay_median_ms", $(i + 1)
      if ($i == "min") print "sound." set ".delay_min_ms", $(i + 1)
      if ($i == "max") print "sound." set ".delay_max_ms", $(i + 1)
    }
  }
  /worst interval error/ { print "sound." set ".worst_ms", $(NF - 1) }
  /CPU used by the idle player/ { print "sound.idle_cpu_ms", $(NF - 1) }
'
