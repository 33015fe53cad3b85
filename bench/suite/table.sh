#!/usr/bin/env bash
# Prints the suite's results ("name value" lines on standard input) as one Markdown
# table, each figure beside its peer or limit. A figure that was not measured shows
# as "n/a".
set -uo pipefail
awk '
function has(k) { return (k in r) && r[k] != "" }
function v(k) { return has(k) ? r[k] : "n/a" }
function ms(k, digits) { return has(k) ? sprintf("%." digits "f ms", r[k]) : "n/a" }
function mb(k) { return has(k) ? sprintf("%.1f MB", r[k] / 1024) : "n/a" }
function ratio(a, b) { return has(a) && has(b) && r[b] > 0 ? sprintf("x%.2f", r[a] / r[b]) : "n/a" }
function spread(p) {
  if (!has(p "median_ms")) return "n/a"
  return sprintf("%.1f ms (%.1f to %.1f)", r[p "median_ms"], r[p "min_ms"], r[p "max_ms"])
}
function row(figure, ours, peer, note) {
  n++; c1[n] = figure; c2[n] = ours; c3[n] = peer; c4[n] = note
}
function decoded(k, typed) {
  if (!has(k)) return "not decoded"
  return index(r[k], typed) == 1 ? "decoded as typed" : "decoded " r[k]
}
function ms3(k) { return has(k) ? sprintf("%+.3f ms", r[k]) : "n/a" }
function errors(p, kind) {
  return ms3(p kind "_worst_ms") " (" ms3(p kind "_mean_ms") "), drift " ms3(p "drift_ms")
}
function heard(name, title, peer) {
  p = "heard." name "."; q = "heard.paplay_" name "."
  row(title " interval error, worst (mean), drift of the last key", errors(p, "step"),
      peer ? "paplay loop: " errors(q, "step") : "-",
      v(p "step_count") " intervals" (peer ? ", paplay " v(q "step_count") : "") "; " \
        decoded(p "decoded", r["heard.typed"]))
}
function repeat(name, gap, title) {
  p = "heard.repeat_" name "."; q = "heard.paplay_repeat_" name "."
  row(title " repeat gap error, worst (mean)",
      ms3(p "repeat_worst_ms") " (" ms3(p "repeat_mean_ms") ")",
      "paplay loop: " ms3(q "repeat_worst_ms") " (" ms3(q "repeat_mean_ms") ")",
      "gaps of " gap " ms from the last key start: " v(p "repeat_count") " program, " \
        v(q "repeat_count") " paplay")
}
function service(name, title) {
  p = "sound." name "."
  row("Sound service alone, " title ": interval error, worst (mean), drift",
      ms3(p "worst_ms") " (" ms3(p "mean_ms") "), drift " ms3(p "drift_ms"), "-",
      "moment to clip in sink, median " ms("sound." name ".delay_median_ms", 1) " (" \
        ms(p "delay_min_ms", 1) " to " ms(p "delay_max_ms", 1) "); heard " v(p "heard"))
}
{ k = $1; $1 = ""; sub(/^ /, ""); r[k] = $0 }
END {
  heard("long", "\"100 ms\", 50 keys:", 1)
  heard("short", "\"50 ms\", 50 keys:", 1)
  heard("long_loaded", "\"100 ms\", 50 keys, both cores busy:", 1)
  heard("short_loaded", "\"50 ms\", 50 keys, both cores busy:", 1)
  heard("change", "\"100 ms\" then \"50 ms\" from mid-pass:", 0)
  repeat("long", 600, "\"100 ms\":")
  repeat("short", 550, "\"50 ms\":")
  row("Click on a key to its clip in the sink, median (range)", spread("click.delay_"),
      "paplay launch to clip: " spread("paplay.delay_"),
      v("click.delay_heard") "/" v("click.delay_of") " clicks heard; played as the server " \
        "says (by block arrival: " ms("click.arrival_delay_median_ms", 1) ")")
  row("\" OK \" to its first key heard, 100,000 keys, median (range)", spread("okheard.long."),
      "16 keys: " spread("okheard.short."),
      v("okheard.long.count") " and " v("okheard.short.count") " clicks, the box focused, a " \
        "screen reader'"'"'s bus; the key starts 230 ms after the click")
  service("long", "\"100 ms\"")
  service("short", "\"50 ms\"")
  service("long_loaded", "\"100 ms\", both cores busy")
  service("short_loaded", "\"50 ms\", both cores busy")
  row("CPU over 10 idle s after playing", v("idle.quimbel_ticks") " ticks",
      "bare Qt window: " v("idle.bare_ticks") " ticks",
      "utime+stime, 1 tick = 1/" v("idle.clk_tck") " s; sound service alone: " \
        ms("sound.idle_cpu_ms", 1))
  row("Start-up to window mapped, median", ms("startup.quimbel_ms", 1),
      "bare Qt window: " ms("startup.bare_ms", 1) "; with one label: " ms("startup.label_ms", 1),
      ratio("startup.quimbel_ms", "startup.bare_ms") " of bare, " \
        ratio("startup.quimbel_ms", "startup.label_ms") " of one label; medians of " \
        v("startup.quimbel_runs") " starts each")
  row("Peak memory (VmHWM) after start", mb("hwm.quimbel_start_kb"),
      "bare Qt window: " mb("hwm.bare_start_kb") "; with one label: " mb("hwm.label_start_kb"),
      ratio("hwm.quimbel_start_kb", "hwm.bare_start_kb") " of bare, " \
        ratio("hwm.quimbel_start_kb", "hwm.label_start_kb") " of one label")
  row("Peak memory (VmHWM) after the passes above", mb("hwm.quimbel_pass_kb"),
      "bare Qt window after 10 s: " mb("hwm.bare_idle_kb"),
      ratio("hwm.quimbel_pass_kb", "hwm.bare_idle_kb") " of bare")
  row("1,000,000-key string: CPU per step, max", ms("step.step_max_ms", 3), "limit: 1 ms",
      v("step.steps") " steps reached position " v("step.key_index") "; thread CPU clock")
  row("1,000,000-key string: CPU per step, mean", ms("step.step_mean_ms", 4), "limit: 1 ms",
      "the text set offscreen, thread CPU: " ms("step.paste_ms", 1) ", \" OK \" " ms("step.ok_ms", 1))
  row("10 MB paste: longest spell without an answer, during / after \" OK \"",
      ms("paste.paste_longest_spell_ms", 0) " / " ms("paste.ok_longest_spell_ms", 0),
      "goal: 100 ms",
      v("paste.utf16") " UTF-16 characters, " v("paste.utf8_bytes") " bytes; pinged every 5 ms")
  row("10 MB paste: shown / first key after \" OK \", shown (heard) / \"Stop\" taken",
      ms("paste.paste_shown_ms", 0) " / " ms("paste.ok_first_key_ms", 0) " (" \
        ms("paste.ok_heard_ms", 0) ") / " ms("paste.stop_taken_ms", 0),
      "goal: 3000 ms / as one key: heard after " ms("paste.short_ok_heard_ms", 0) " / 100 ms",
      "CPU " ms("paste.paste_cpu_ms", 0) " for the paste, " ms("paste.ok_cpu_ms", 0) \
        " from \" OK \" to \"Stop\"")
  row("10 MB paste: VmRSS empty / after / peak", mb("paste.empty_rss_kb") " / " \
        mb("paste.pasted_rss_kb") " / " mb("paste.pasted_hwm_kb"),
      "goal: after - empty at most " (has("paste.utf16") ? \
        sprintf("%.1f MB", 4 * 2 * r["paste.utf16"] / 1048576) : "n/a"),
      "4 times the text in UTF-16")
  row("Repeat at \"50 ms\" for " v("soak.seconds") " s: VmRSS first / last / max",
      mb("soak.rss_first_kb") " / " mb("soak.rss_last_kb") " / " mb("soak.rss_max_kb"),
      "flat: last - first = " (has("soak.rss_last_kb") ? \
        sprintf("%+d kB", r["soak.rss_last_kb"] - r["soak.rss_first_kb"]) : "n/a"),
      v("soak.samples") " samples; " v("soak.onsets_last_3s") " onsets in the last 3 s")
  for (len = 100; len >= 50; len -= 50) {
    p = "stallsoak." len "."
    row("\"" len " ms\", repeat passes of 32 keys, four busy loops: key starts off the grid, worst (mean); shortest tone",
        ms3(p "step_worst_ms") " (" ms3(p "step_mean_ms") "); " ms(p "tone_shortest_ms", 2),
        "limit: 0.125 ms; " len " ms tone",
        v(p "onsets") " tones heard of at least " v(p "expected_at_least") "; repeat gap worst " \
          ms3(p "repeat_worst_ms") "; " v(p "after_stop") " keys after \"Stop\"")
  }
  for (k = 0; k < 2; k++) {
    p = k ? "pwrestart.after." : "pwrestart.before."
    row("PipeWire, \"100 ms\" repeated, 12 s " (k ? "from the keys heard again after its restart" : "before a restart") \
          ": interval error, worst (mean), drift",
        v(p "step_worst_samples") " samples (" ms3(p "step_mean_ms") "), drift " ms3(p "drift_ms"),
        "goal: 0 (the grid holds)", v(p "step_count") " steps; repeat gap worst " v(p "repeat_worst_samples") " samples; 48 kHz")
  }
  for (len = 100; len >= 50; len -= 50) {
    for (k = 0; k < 2; k++) {
      held = k ? 1600 - 2 * len : 1000
      for (j = 0; j < 3; j++) {
        into = j == 0 ? 0 : j == 1 ? 100 : 300
        p = "repeatstall." len "." into "." held "."
        where = into ? sprintf("%.1f s into the wait", into / 1000) : "at the last key"
        row("\"" len " ms\", \"1234\" repeated, GUI thread held " held " ms " where \
              ": worst step, worst repeat gap, drift (48 kHz samples)",
            v(p "step_worst_samples") ", " v(p "repeat_worst_samples") ", " v(p "drift_samples"),
            "goal: 0 (the grid holds)", v(p "onsets") " onsets, heard " v(p "keys"))
      }
    }
  }

  for (len = 100; len >= 50; len -= 50) {
    p = "stopstall." len "."
    row("\"" len " ms\", 32 keys, \"Stop\" clicked 0.2 s into a stall of the GUI thread of 1 s / 2.5 s: keys heard after it",
        v(p "1000.keys_after_stop") " / " v(p "2500.keys_after_stop"),
        "-", "taken when the thread runs again; the stall 0.5 s after \" OK \"")
  }

  c1[0] = "Figure"; c2[0] = "Quimbel"; c3[0] = "Peer or limit (same run)"; c4[0] = "Notes"
  for (i = 0; i <= n; i++) {
    if (length(c1[i]) > w1) w1 = length(c1[i]); if (length(c2[i]) > w2) w2 = length(c2[i])
    if (length(c3[i]) > w3) w3 = length(c3[i]); if (length(c4[i]) > w4) w4 = length(c4[i])
  }
  for (i = 0; i <= n; i++) {
    printf "| %-" w1 "s | %-" w2 "s | %-" w3 "s | %-" w4 "s |\n", c1[i], c2[i], c3[i], c4[i]
    if (i == 0) {
      line = sprintf("| %-" w1 "s | %-" w2 "s | %-" w3 "s | %-" w4 "s |", "", "", "", "")
      gsub(/[^|]/, "-", line); print line
    }
  }
}'
