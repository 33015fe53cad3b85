# Sourced by the tests, the benchmarks and scripts/screenshot.sh: private servers for
# one run, a PulseAudio or PipeWire server with a null sink "cap" and a recorder on its
# monitor, an Xvfb display and openbox on it. Everything is started and stopped by
# process id; call services_stop from an EXIT trap.

services_dir=$(mktemp -d /tmp/quimbel-e2e.XXXXXX)
chmod 700 "$services_dir"
services_pids=()

# Starts the sound server and exports PULSE_SERVER for the clients started later.
pulse_start() {
  local run="$services_dir/run"
  mkdir -p "$run/pulse" "$services_dir/home"
  chmod 700 "$run"
  # A killed server leaves its pid file, and its zombie may not be reaped yet: the
  # new server would refuse to start.
  rm -f "$run/pulse/pid"
  XDG_RUNTIME_DIR="$run" HOME="$services_dir/home" PULSE_RUNTIME_PATH="$run/pulse" \
    pulseaudio --daemonize=yes --system=no -n --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=yes --log-target=file:"$services_dir/pulse.log" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$run/pulse/native" \
    --load="module-null-sink sink_name=cap rate=48000 channels=1" \
    --load=module-always-sink 2>>"$services_dir/pulse.log" || return 1
  export PULSE_SERVER="unix:$run/pulse/native"
  pulse_pid=$(cat "$run/pulse/pid")
  local i
  for i in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "pulseaudio did not answer" >&2
  return 1
}

pulse_stop() {
  [ -n "${pulse_pid:-}" ] || return 0
  kill "$pulse_pid" 2>/dev/null || true
  local i
  for i in $(seq 50); do kill -0 "$pulse_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pulse_pid" 2>/dev/null || true
  pulse_pid=
}

# Records the null sink's monitor as raw s16le mono 48 kHz into $1, from now on, with
# the latency $record_latency_ms (10 ms unless set).
record_start() {
  parec -d cap.monitor --format=s16le --rate=48000 --channels=1 \
    --latency-msec="${record_latency_ms:-10}" >"$1" &
  record_pid=$!
  record_file=$1
  services_pids+=("$record_pid")
}

# Waits until the sink has played $2 seconds more into recording $1, by its samples: a
# busy machine that delays the recorder does not cut the wait short. Gives up when the
# wall clock has gone 10 s past that.
recorded_wait() {
  local last deadline=$((SECONDS + ${2%.*} + 10))
  last=$(($(recorded_bytes "$1") + $(awk -v s="$2" 'BEGIN { printf "%d", s * 48000 }') * 2))
  while [ "$(recorded_bytes "$1")" -lt "$last" ]; do
    ((SECONDS < deadline)) || { echo "the recording $1 stopped growing" >&2; return 1; }
    sleep 0.02
  done
}

# Polls "$@" until it succeeds, for as long as the sink plays $2 seconds more into
# recording $1 (and 10 s longer by the wall clock); fails when it never does.
recorded_until() {
  local file=$1 seconds=$2 last deadline=$((SECONDS + ${2%.*} + 10))
  shift 2
  last=$(($(recorded_bytes "$file") + $(awk -v s="$seconds" 'BEGIN { printf "%d", s * 48000 }') * 2))
  until "$@"; do
    [ "$(recorded_bytes "$file")" -lt "$last" ] && ((SECONDS < deadline)) || return 1
    sleep 0.25
  done
}

# Waits out a fresh null sink's start: for about two seconds its recorder receives
# nothing; then, with the recorder on its monitor, it renders in small blocks as a sound
# card would. Waits for the recording $1 (by default the one started last) to hold
# 0.6 s, by then well into the small blocks.
sink_settle() { recorded_wait "${1:-$record_file}" 0.6; }

record_stop() {
  [ -n "${record_pid:-}" ] || return 0
  kill "$record_pid" 2>/dev/null || true
  wait "$record_pid" 2>/dev/null || true
  record_pid=
}

# Bytes recorded so far in file $1, rounded down to whole samples (0 before the file is
# there).
recorded_bytes() {
  local size
  size=$(stat -c %s "$1" 2>/dev/null) || size=0
  echo $((size / 2 * 2))
}

# Copies what was recorded into $1 since byte $2 into file $3.
recorded_since() { tail -c +$(($2 + 1)) "$1" >"$3"; }

# Prints "ONSETS WORST" for recording $2 as the recording report $1 finds it: the clip
# starts heard and the largest error of a step between them, in samples either way.
recorded_steps() {
  "$1" intervals "$2" | awk '$1 == "onsets" { n = $2 }
    $1 == "step_worst_samples" { w = $2 < 0 ? -$2 : $2 } END { print n, w }'
}

# The verdict on a pass: true when the recording $2 holds the keys $3 and nothing else,
# as the DTMF decoder hears them, one clip each, every clip's start on the grid to
# within $4 recorded samples (12 unless given: a quarter of a millisecond) by the
# recording report $1. Says what was heard on one line, and where each clip began when
# the pass was not heard exactly.
heard_exactly() {
  local report=$1 recording=$2 keys=$3 tolerance=${4:-12} heard onsets worst
  heard=$(decode_dtmf "$recording")
  read -r onsets worst <<<"$(recorded_steps "$report" "$recording")"
  echo "heard $heard, $onsets clips, starts on the grid to within ${worst:-?} samples"
  [ "$heard" = "$keys" ] && [ "$onsets" = "${#keys}" ] && [ -n "$worst" ] &&
    [ "$worst" -le "$tolerance" ] && return 0
  echo "  clips at: $("$report" tones "$recording" | tr '\n' ' ')"
  return 1
}

# Starts Xvfb on a free display and exports DISPLAY. Xvfb picks the number itself and
# writes it to a pipe once it listens, so tests running side by side never race for one.
xvfb_start() {
  local fifo n=
  fifo=$(mktemp -u "$services_dir/xvfb.XXXXXX")
  mkfifo "$fifo"
  # -noreset: by default the server resets when its last client leaves, and a program
  # connecting just then is refused.
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$services_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  services_pids+=("$xvfb_pid")
  read -r -t 20 n <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$n" ]; then
    echo "Xvfb did not start:" >&2
    cat "$services_dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n"
  local i
  for i in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not answer" >&2
  return 1
}

# Starts openbox on the private display, in a home of its own, and waits until it
# manages windows.
openbox_start() {
  local home i
  home=$(mktemp -d "$services_dir/wm.XXXXXX")
  HOME=$home openbox --sm-disable >>"$services_dir/openbox.log" 2>&1 &
  services_pids+=("$!")
  for i in $(seq 100); do
    xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}

# True when the DTMF decoder hears at least $2 keys in recording $1.
heard_at_least() {
  local heard
  heard=$(decode_dtmf "$1")
  [ ${#heard} -ge "$2" ]
}

# Decodes raw s16le mono 48 kHz audio in $1 and prints the DTMF keys heard, one line.
decode_dtmf() {
  sox -t raw -r 48000 -e signed -b 16 -c 1 "$1" -t raw -r 22050 -e signed -b 16 -c 1 - |
    multimon-ng -q -c -a DTMF -t raw - 2>/dev/null |
    sed -n 's/^DTMF: //p' | tr -d '\n'
  echo
}

# True when recording $1 holds a whole pass of key string $2 as a repeating player
# sounds it: every key once, in order, from any key on. Leaves the keys heard in $heard.
heard_a_pass() {
  local keys=$2 cycle=$2$2 i
  heard=$(decode_dtmf "$1")
  for ((i = 0; i + ${#keys} <= ${#heard}; i++)); do
    [[ $cycle == *"${heard:i:${#keys}}"* ]] && return 0
  done
  return 1
}

services_stop() {
  record_stop
  local p
  for p in "${services_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${services_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  services_pids=()
  pulse_stop
  rm -rf "$services_dir"
}

# Starts PipeWire as a desktop session runs it (pipewire, wireplumber and
# pipewire-pulse on a private session bus) in a process group of its own, makes a null
# sink "cap" its default output and exports PULSE_SERVER for the clients started later.
# Starting it again after pipewire_stop brings up a fresh server at the same address.
pipewire_start() {
  local run="$services_dir/pipewire" i
  mkdir -p "$run" "$services_dir/home"
  chmod 700 "$run"
  # The session manager and the PulseAudio server connect to PipeWire once, as they
  # start: on a busy machine one started beside it found no socket yet and stayed
  # unconnected ("Host is down"), so they start once it listens. A killed server's
  # socket is left behind.
  rm -f "$run/pipewire-0"
  # Not a group leader in a script, setsid makes a new group without forking: $! is it.
  XDG_RUNTIME_DIR="$run" HOME="$services_dir/home" setsid dbus-run-session -- \
    bash -c 'pipewire & until [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; do sleep 0.05; done
             wireplumber & pipewire-pulse & wait' >>"$services_dir/pipewire.log" 2>&1 &
  pipewire_group=$!
  export PULSE_SERVER="unix:$run/pulse/native"
  for i in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  # Answering is not ready: just after a start the server may still refuse a module, or
  # not know the new sink yet ("Not supported"), for seconds on a busy machine.
  local loaded= refused= taken=
  for i in $(seq 100); do
    [ -n "$loaded" ] ||
      loaded=$(pactl load-module module-null-sink sink_name=cap rate=48000 channels=1 2>"$run/refused") ||
      true
    [ -n "$loaded" ] && pactl set-default-sink cap 2>"$run/refused" && taken=1 && break
    sleep 0.1
  done
  # The program's stream alone asks for 10.7 ms graph periods; on a 2-core virtual
  # machine one was now and then missed whole, a tone split by that much silence and
  # every later key as late. PipeWire's default period, 21.3 ms, rides that out.
  [ -n "$taken" ] && XDG_RUNTIME_DIR="$run" pw-metadata -n settings 0 clock.min-quantum 1024 \
    >/dev/null 2>"$run/refused" && return 0
  refused=$(cat "$run/refused")
  echo "PipeWire did not answer (sink loaded: ${loaded:-no}; last refusal: ${refused:-none})" >&2
  tail -n 5 "$services_dir/pipewire.log" >&2
  return 1
}

# Kills every PipeWire process at once, as a crash would, and waits until all are gone.
pipewire_stop() {
  [ -n "${pipewire_group:-}" ] || return 0
  kill -KILL -- "-$pipewire_group" 2>/dev/null || true
  wait "$pipewire_group" 2>/dev/null || true
  local i
  for i in $(seq 50); do kill -0 -- "-$pipewire_group" 2>/dev/null || break; sleep 0.1; done
  pipewire_group=
}
