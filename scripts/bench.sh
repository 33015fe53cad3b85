#!/usr/bin/env bash
# Builds the benchmarks (the bench preset: Release, in build-bench/) and runs the suite,
# which prints one table: every figure beside its peer or limit measured in the same
# run. The table, with the date, the machine and the command, replaces the benchmark
# section of docs/figures.md. Figures never fail; the exit status is non-zero only if
# the suite could not run.
# Usage: scripts/bench.sh [--quick] [--soak-seconds N]
#   --quick            shorter runs everywhere (repeat run of 30 s unless given)
#   --soak-seconds N   length of the real repeat run (600 s by default)
set -euo pipefail
cd "$(dirname "$0")/.."
command="scripts/bench.sh${*:+ $*}"

quick=0
soak=
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --soak-seconds) soak=${2:?--soak-seconds needs a number}; shift ;;
    *) echo "usage: $0 [--quick] [--soak-seconds N]" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$soak" ] || soak=$([ "$quick" = 1 ] && echo 30 || echo 600)

scripts/install-deps.sh test
scripts/build.sh bench
machine="$(nproc) cores ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)),
$(free -g | awk '$1 == "Mem:" { print $2 }') GB, $(. /etc/os-release && echo "$PRETTY_NAME"),
load average $(cut -d ' ' -f 1-3 /proc/loadavg) at the start"
table=$(bench/suite/run_suite.sh "$PWD/build-bench" "$quick" "$soak")
# Both start-up ratios against the bare Qt window on one line, the goal being 1.2 for
# each; then against the same window with one label, which shows what text costs.
ratios=$(awk '{ v[$1] = $2 } END {
  if (v["startup.bare_ms"] > 0 && v["hwm.bare_start_kb"] > 0)
    printf "start-up x%.2f, peak memory x%.2f of a bare Qt window (goal: 1.2 or less)\n",
      v["startup.quimbel_ms"] / v["startup.bare_ms"], v["hwm.quimbel_start_kb"] / v["hwm.bare_start_kb"]
  if (v["startup.label_ms"] > 0 && v["hwm.label_start_kb"] > 0)
    printf "start-up x%.2f, peak memory x%.2f of the bare window with one label\n",
      v["startup.quimbel_ms"] / v["startup.label_ms"], v["hwm.quimbel_start_kb"] / v["hwm.label_start_kb"]
}' build-bench/bench/suite/results.txt)
printf '%s\n\n%s\n' "$table" "$ratios"

scripts/lib/figures_section.sh docs/figures.md <<EOF
Measured on $(date -u +%Y-%m-%d) with \`$command\` on $machine ("both cores busy": two
busy loops for the whole pass):

$table

$ratios

A row shows n/a where a pass was not heard whole. The shortest tone is measured to the
millisecond from its ramps, so a whole tone reads within a millisecond of its length;
a cut one would read the part left. Start-up varies by about a third from one start to
the next.
EOF
echo "bench: the table is in docs/figures.md"
