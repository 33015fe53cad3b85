#!/usr/bin/env bash
# Runs the program under strace, plays keys by clicks, closes the window, and checks
# from the trace that it wrote no file, started no other program and spoke only to
# the X server and the sound server. Calls that failed count too: on another machine
# the same call could succeed.
# Usage: no_files_written.sh QUIMBEL WINDOW_TOOL
app=$1
window_tool=$2
source "$(dirname "$0")/desktop_session.sh"
trace_dir=$(mktemp -d /tmp/quimbel-trace.XXXXXX)
on_exit+=('rm -rf "$trace_dir"')

e2e_start display pulse
capture=$trace_dir/capture.raw
record_start "$capture"
# A fresh null sink gives its recorder nothing for its first seconds: clicks then are
# not heard.
sink_settle

# A desktop session's sound server keeps its cookie in the user's home, where the
# sound client library reads it; only a home without one makes the library write it.
mkdir -p -m 700 "$app_home/.config/pulse"
head -c 256 /dev/urandom >"$app_home/.config/pulse/cookie"

# Where the controls are, from a run on the accessibility bus: the traced run is off it,
# as most users run the program.
form_learn "$app" || fail_now "no controls found on the accessibility bus"

# One trace file per thread keeps each call on one line. LeakSanitizer stops the
# world with ptrace, which a traced process cannot do, so it sits this run out.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  app_start strace -f -ff -qq -s 1024 -e trace=%file,%network -o "$trace_dir/trace" "$app"
form_find || fail_now "the program showed no window"
for key in 1 2 3; do form_click_key "$key"; done
form_click_ok
recorded_until "$capture" 5 heard_at_least "$capture" 3 || fail "no keys heard within 5 s of the click on OK"
app_close
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed"
record_stop

# Proof that the traced run really reached the sound server.
heard=$(decode_dtmf "$capture")
[[ $heard == *123* ]] || fail "heard '$heard' instead of the keys 1, 2 and 3"

cat "$trace_dir"/trace.* >"$trace_dir/all"
x_socket=/tmp/.X11-unix/X${DISPLAY#:}
pulse_socket=${PULSE_SERVER#unix:}

# What may be opened for writing. None of it is a file on disk:
#   /dev/null   the usual sink for unwanted output;
#   /dev/shm/*  POSIX shared memory: where memfd is not available, the sound client
#               hands the server its samples through such a segment and unlinks it
#               once both sides have mapped it.
# And one call that changes nothing: Qt checks the session's runtime directory by
# trying to create it with mode 0700, which fails because the session made it.
writable="^[a-z0-9]+\\((AT_FDCWD, )?\"(/dev/null|/dev/shm/[^/\"]+)\""
runtime_check="^mkdir\\(\"$app_home/run\", 0700\\) = -1 EEXIST"
changes_tree='^(creat|mkdir|mkdirat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|lchown|fchownat|utime|utimes|utimensat|futimesat|mknod|mknodat|setxattr|lsetxattr|removexattr|lremovexattr)\('
while IFS= read -r call; do
  [[ $call =~ $writable || $call =~ $runtime_check ]] || fail "wrote to the file tree: $call"
done < <(grep -E '^(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)' \
  "$trace_dir/all"; grep -E "$changes_tree" "$trace_dir/all")

# The program itself is the only program run.
while IFS= read -r call; do
  fail "started another program: $call"
done < <(grep -E '^(execve|execveat)\(' "$trace_dir/all" | grep -vF "execve(\"$app\", ")

# Every socket address the program reached out to, or gave a name.
while IFS= read -r call; do
  if [[ $call == *sa_family=AF_UNIX* ]]; then
    path=$(sed -nE 's/.*sun_path=@?"([^"]*)".*/\1/p' <<<"$call")
    case $call in
      bind\(*sun_path=@*) ;;
      bind\(*) fail "bound a socket to a file: $call" ;;
      *) [ "$path" = "$x_socket" ] || [ "$path" = "$pulse_socket" ] ||
        fail "reached a socket other than the X and sound servers: $call" ;;
    esac
  else
    fail "used a socket address other than the X and sound servers': $call"
  fi
done < <(grep -E '^(connect|bind|sendto|sendmsg)\(.*sa_family=' "$trace_dir/all")

for socket in "$x_socket" "$pulse_socket"; do
  grep -qE "^connect\\(.*sun_path=@?\"$socket\"\\}, [0-9]+\\) = 0" "$trace_dir/all" ||
    fail "the trace shows no connection to $socket"
done

[ "$failures" -ne 0 ] || echo "no file written, no program started; only the X and sound servers were reached"
