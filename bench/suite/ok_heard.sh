#!/usr/bin/env bash
# How soon " OK " is heard on a short and on a long key string: the real program, with
# a screen reader's bus, its key string set to 16 keys and to 100,000 keys in turn,
# " OK " clicked ROUNDS times on each at "100 ms" after a key has played (the first key
# then starts two intervals, 200 ms, after the click, and its clip 30 ms later); from
# xdotool's button release returning to the first clip heard in a private null sink
# (where the server says it played it).
# The first round's short string starts 50 ms sooner: the form's 75 ms intervals are in
# force until a key has played. Prints "name value" lines: the median and range in ms
# for each length.
# Usage: ok_heard.sh QUIMBEL RECORDING_REPORT SINK_RECORDER ROUNDS
quimbel=$1 report=$2 sink_recorder=$3 rounds=$4
here=$(dirname "$0")
. "$here/lib/prologue.sh"

bench_start_recorded "$sink_recorder"
atspi_start || bench_fail "the accessibility bus did not start"
bench_open "$quimbel"
form_click_sounds # off: only the player sounds
form_click_100ms
# Asked once: the clicks below go straight to these places.
ok=$(form_place 'push button' OK)
clear=$(form_place 'push button' Borra)
edit=$(form_place text Secuencia)
stamps=$services_dir/stamps
: >"$stamps"
for ((round = 0; round < rounds; round++)); do
  for keys in 1 6250; do
    click_at $clear # "Borra" (or "Reset")
    control settext text Secuencia "$keys" '1234567890*#ABCD'
    click_at $edit # the box has the focus, as after typing or a paste
    sleep 1
    pointer_to $ok
    # Pressed and released at once; not xdotool's click, which returns some 100 ms after
    # the release.
    xdotool mousedown 1 mouseup 1
    echo "$((keys * 16)) $EPOCHREALTIME" >>"$stamps"
    sleep 0.6
    click_at $clear # "Stop"
    sleep 0.3
  done
done
sleep 0.5
"$report" tones "$recording" |
  awk -v t0="$(cat "$recording.t0")" 'NR == FNR { length_of[NR] = $1; at[NR] = $2; n = NR; next }
    { heard[++tones] = t0 + $1 / 48000 }
    END {
      for (i = 1; i <= n; i++)
        for (j = 1; j <= tones; j++)
          if (heard[j] >= at[i]) { print length_of[i], (heard[j] - at[i]) * 1000; break }
    }' "$stamps" - | sort -n -k1,1 -k2,2 |
  awk '{ ms[$1] = ms[$1] " " $2; count[$1]++ }
    END {
      for (keys in ms) {
        split(substr(ms[keys], 2), v, " ")
        p = "okheard." (keys == 16 ? "short" : "long") "."
        printf "%smedian_ms %.1f\n%smin_ms %.1f\n%smax_ms %.1f\n%scount %d\n", p,
          v[int((count[keys] + 1) / 2)], p, v[1], p, v[count[keys]], p, count[keys]
      }
    }'
