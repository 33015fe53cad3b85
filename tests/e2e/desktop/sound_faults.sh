#!/usr/bin/env bash
# The sound server comes and goes under a running program: absent at start, started
# while a repeating sequence plays, killed mid-pass and started again. The program must
# keep running and answering, open no dialog, and be heard again once the server is
# back, with its keys still in order.
# Usage: sound_faults.sh QUIMBEL WINDOW_TOOL
app=$1
window_tool=$2
source "$(dirname "$0")/desktop_session.sh"

sequence='147*2580369#ABCD'

# Generous for the sanitizer build; the service retries every few seconds.
reconnect_limit=15

check_running() {
  app_responsive || { fail "$1: the program died or stopped answering"; return; }
  local windows
  windows=$(app_visible_windows "$app_pid")
  [ "$windows" -eq 1 ] || fail "$1: $windows visible windows instead of 1"
}

# True once the capture holds at least four keys.
heard_keys() {
  heard=$(decode_dtmf "$capture")
  [ ${#heard} -ge 4 ]
}

# Waits for the keys to sound again after a server start; reports how long it took.
expect_sound_back() {
  local started=$SECONDS
  capture=$app_home/$1.raw
  record_start "$capture"
  if ! wait_until "$reconnect_limit" heard_keys; then
    fail "$1: no keys heard within ${reconnect_limit}s of the server start (heard '$heard')"
    return
  fi
  echo "$1: keys heard again after about $((SECONDS - started))s"
  # Then a whole pass, every key in order, within the next 6 s: the player stepped on
  # while the sound was gone, wrapping around, and the sound no longer drops keys.
  recorded_until "$capture" 6 heard_a_pass "$capture" "$sequence"
  echo "$1: heard $heard"
  heard_a_pass "$capture" "$sequence" || fail "$1: '$heard' holds no whole pass of '$sequence' in order"
}

# True when the last key heard is in the first half of the sequence.
in_first_half() {
  heard=$(decode_dtmf "$capture")
  [ -n "$heard" ] && [[ ${sequence:0:8} == *"${heard: -1}"* ]]
}

process_gone() { [ ! -d "/proc/$1" ] || grep -q ') Z' "/proc/$1/stat"; }

# Learn the server's address, then take the server away before the program starts.
e2e_start display pulse
pulse_stop

form_open "$app" || fail_now "the program showed no window without a sound server"
sleep 2
check_running "started without a sound server"

form_click_edit
xdotool type --delay 30 "$sequence"
form_click_repeat
form_click_ok
sleep 3
check_running "playing without a sound server"

e2e_start pulse
expect_sound_back "first server"
check_running "after the server came up"

# Kill the server while the first half of a pass sounds.
wait_until 10 in_first_half || fail "could not catch the first half of a pass"
server=$pulse_pid
kill -9 "$server"
wait_until 10 process_gone "$server" || fail "the sound server did not die"
record_stop
sleep 3
check_running "after the server was killed"

e2e_start pulse
expect_sound_back "restarted server"
check_running "after the server was restarted"

app_close
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed"
[ "$failures" -ne 0 ] || echo "sound faults survived"
