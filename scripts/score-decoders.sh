#!/usr/bin/env bash
# Scores the DTMF decoders a Debian user can install, multimon-ng, spandsp's dtmf_rx
# (through bench/decoders/spandsp_dtmf_rx.c) and dtmf2num, against quimbel-render's
# test set at 8000 Hz under the default profile and under etsi, and prints one Markdown
# table per profile for the README. These are figures, not verdicts: the exit status
# is non-zero only if the scoring could not run.
# Usage: scripts/score-decoders.sh [BUILD_DIR]   (default build-score, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-score}

scripts/install-deps.sh test
for tool in sox multimon-ng dtmf2num; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done
if [ ! -x "$build/tools/quimbel-render" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIMBEL_TESTS=OFF \
    -DQUIMBEL_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target quimbel-render >/dev/null
render=$build/tools/quimbel-render

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profiles=(q24-att etsi)
for profile in "${profiles[@]}"; do
  mkdir "$work/$profile"
  "$render" testset "$work/$profile" --profile "$profile"
done
# Each profile's set is decoded: the corners and the fastest keys follow its own limits.
decoders=(multimon-ng spandsp dtmf2num)
for profile in "${profiles[@]}"; do
  for decoder in "${decoders[@]}"; do
    scripts/decode-set.sh "$decoder" "$work/$profile" >"$work/$profile-$decoder.csv"
  done
done
version() { dpkg-query -W -f '${Version}' "$1"; }
for profile in "${profiles[@]}"; do
  # The score's table, impairment by impairment: right, cases, either-way, as sent.
  for decoder in "${decoders[@]}"; do
    "$render" score "$work/$profile" "$work/$profile-$decoder.csv" >"$work/$profile-$decoder.score" ||
      [ $? -eq 1 ]
    awk 'NR == 1 { next } /^$/ { exit } { print $1, $2, $3, $4, $5 }' \
      "$work/$profile-$decoder.score" | sort >"$work/$profile-$decoder.rows"
  done
  echo
  echo "Profile \`$profile\`:"
  echo
  echo "| Impairment | Cases | of them either way | multimon-ng $(version multimon-ng): right | either way, taken as sent | spandsp $(version libspandsp2) \`dtmf_rx\`: right | either way, taken as sent | dtmf2num $(version dtmf2num) \`-o\`: right | either way, taken as sent |"
  echo "|---|---|---|---|---|---|---|---|---|"
  join <(join "$work/$profile-multimon-ng.rows" "$work/$profile-spandsp.rows") \
    "$work/$profile-dtmf2num.rows" |
    awk 'BEGIN { n = split("frequency tone pause twist level noise keys talk-off succession phase " \
                             "interference speed corner all", names)
                 for (i = 1; i <= n; i++) order[names[i]] = i }
         { printf "%d\t| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", order[$1], $1, $3, $4,
                  $2, $5, $6, $9, $10, $13 }' |
    sort -n | cut -f2-
done
for profile in "${profiles[@]}"; do
  for decoder in "${decoders[@]}"; do
    echo
    echo "$profile, $decoder:"
    sed -n '/^Missed/,$p' "$work/$profile-$decoder.score"
  done
done
