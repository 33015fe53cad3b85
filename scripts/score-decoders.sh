#!/usr/bin/env bash
# Scores the DTMF decoders a Debian user can install, multimon-ng and spandsp's dtmf_rx
# (through bench/decoders/spandsp_dtmf_rx.c), against quimbel-render's test set (the
# default profile at 8000 Hz), and prints one Markdown table for the README. These are
# figures, not verdicts: the exit status is non-zero only if the scoring could not run.
# Usage: scripts/score-decoders.sh [BUILD_DIR]   (default build-score, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-score}

scripts/install-deps.sh test
if [ ! -x "$build/tools/quimbel-render" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIMBEL_TESTS=OFF \
    -DQUIMBEL_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target quimbel-render >/dev/null
render=$build/tools/quimbel-render

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/set"
"$render" testset "$work/set"
cc -O2 -Wall -Wextra -Werror bench/decoders/spandsp_dtmf_rx.c -lspandsp -o "$work/spandsp_dtmf_rx"

# multimon-ng reads raw samples at 22050 Hz; each file is decoded on its own.
{
  echo "file,keys"
  for wav in "$work"/set/*.wav; do
    keys=$(sox -t wav "$wav" -t raw -r 22050 -e signed -b 16 -c 1 - |
      multimon-ng -q -c -a DTMF -t raw - 2>/dev/null | sed -n 's/^DTMF: //p' | tr -d '\n')
    echo "$(basename "$wav"),$keys"
  done
} >"$work/multimon-ng.csv"
"$work/spandsp_dtmf_rx" "$work"/set/*.wav >"$work/spandsp.csv"

# The score's table, impairment by impairment: right, cases, either-way, as sent.
for decoder in multimon-ng spandsp; do
  "$render" score "$work/set" "$work/$decoder.csv" >"$work/$decoder.score" || [ $? -eq 1 ]
  awk 'NR == 1 { next } /^$/ { exit } { print $1, $2, $3, $4, $5 }' "$work/$decoder.score" \
    >"$work/$decoder.rows"
done

version() { dpkg-query -W -f '${Version}' "$1"; }
echo "| Impairment | Cases | of them either way | multimon-ng $(version multimon-ng): right | either way, taken as sent | spandsp $(version libspandsp2) \`dtmf_rx\`: right | either way, taken as sent |"
echo "|---|---|---|---|---|---|---|"
join <(sort "$work/multimon-ng.rows") <(sort "$work/spandsp.rows") |
  awk 'BEGIN { n = split("frequency tone pause twist level noise keys talk-off all", names)
               for (i = 1; i <= n; i++) order[names[i]] = i }
       { printf "%d\t| %s | %s | %s | %s | %s | %s | %s |\n", order[$1], $1, $3, $4, $2, $5, $6, $9 }' |
  sort -n | cut -f2-
for decoder in multimon-ng spandsp; do
  echo
  echo "$decoder:"
  sed -n '/^Missed/,$p' "$work/$decoder.score"
done
