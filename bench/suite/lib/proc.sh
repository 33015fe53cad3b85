# Sourced by the suite's scripts: figures of a running process from /proc.

# User plus system CPU time of process $1, in clock ticks.
proc_cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# A field of /proc/$1/status in kB, e.g. proc_kb PID VmHWM.
proc_kb() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }

# Median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
