#!/usr/bin/env bash
# Scores multimon-ng, spandsp's dtmf_rx and dtmf2num on the wider test set: the line
# cases and the profile's corners, 20 trials of every case that varies by chance, and
# talk-off and talk-down from speech made here by espeak-ng (never shipped); prints each
# decoder's score and draws spandsp's sweeps. Figures, not verdicts: the exit status is
# non-zero only if the scoring could not run.
# Usage: scripts/score-breadth.sh RENDER_PROGRAM [PLOT.svg]
set -euo pipefail
cd "$(dirname "$0")/.."
render=$1
plot=${2:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Several voices, a man's and a woman's, about a minute each.
speech=()
for voice in en-us en+f3 en-gb-x-rp de+f2; do
  espeak-ng -v "$voice" -s 150 -w "$work/speech-$voice.wav" -f scripts/talk-off-text.txt
  speech+=(--speech "$work/speech-$voice.wav")
done
mkdir "$work/set"
"$render" testset "$work/set" --trials 20 --seed 1 "${speech[@]}"
echo "$(ls "$work/set" | grep -c '\.wav$') files"
for decoder in multimon-ng spandsp dtmf2num; do
  scripts/decode-set.sh "$decoder" "$work/set" >"$work/$decoder.csv"
  plot_option=()
  if [ -n "$plot" ] && [ "$decoder" = spandsp ]; then plot_option=(--plot "$plot" --force); fi
  echo
  echo "== $decoder"
  "$render" score "$work/set" "$work/$decoder.csv" "${plot_option[@]}" || [ $? -eq 1 ]
done
