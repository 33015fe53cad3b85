# Sourced by the suite's scripts: figures of a running process from /proc.

# User plus system CPU time of process $1, in clock ticks.
proc_cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# A field of /proc/$1/status in kB, e.g. proc_kb PID VmHWM.
proc_kb() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }

# Bytes recorded so far in file $1, rounded down to whole samples.
recorded_bytes() { echo $(($(stat -c %s "$1") / 2 * 2)); }

# Copies what was recorded into $1 since byte $2 into file $3.
recorded_since() { tail -c +$(($2 + 1)) "$1" >"$3"; }

# Median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
