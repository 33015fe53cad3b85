#!/usr/bin/env bash
# Usage: paste_owners.sh QUIMBEL SELECTION_OWNER
# Pastes from other programs that answer slowly, in Latin-1, as numbers, never, a byte at
# a time or without end (selection_owner). Whatever an owner does, what the user gives
# the window meanwhile comes after the paste in the order given, the window answers,
# Escape gives up the wait and the text in the box is never lost. Typed and clicked with
# xdotool, the box read over the accessibility bus.
program=$1 owner_program=$2
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"

owner=
on_exit+=('[ -z "$owner" ] || kill "$owner"')
# Starts a new owner of the clipboard and the primary selection: selection_owner's MODE...
own() {
  [ -z "$owner" ] || { kill "$owner"; wait "$owner" 2>/dev/null; }
  "$owner_program" "$@" >"$services_dir/owner" &
  owner=$!
  for _ in $(seq 50); do [ -s "$services_dir/owner" ] && return; sleep 0.1; done
  fail_now "selection_owner $* never owned the selections"
}
# The box holding $1 and the caret at its end.
box_holds() {
  control settext text Secuencia 1 "$1"
  form_click text Secuencia
  xdotool key End
}
# Waits up to $2 seconds for the box to hold $1, asked over the bus, which waits for a
# frozen window; says what it holds instead.
expect_text() {
  local held end=$((SECONDS + $2))
  for (( ; ; )); do
    held=$(key_string)
    [ "$held" = "$1" ] && return 0
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.2
  done
  fail "$3: after $2 s the box holds '$held', not '$1'"
}

# A key button, "Borra" and input after Ctrl+V come after the paste, which takes longer
# than the clicks.
own slow 4000 PASTE
box_holds 1111
xdotool key ctrl+v
form_click 'push button' 'Tecla 5'
expect_text 1111PASTE5 8 "a key button clicked after Ctrl+V"
box_holds 12
xdotool key ctrl+v
form_click 'push button' Borra
expect_text '' 8 '"Borra" clicked after Ctrl+V'

# The middle button pastes where it was pressed, not where it was let go.
own slow 0 PASTE
box_holds 1234
read -r x y width height < <(control extents text Secuencia)
pointer_to $((x + 4)) $((y + height / 2))
xdotool mousedown 2
pointer_to $((x + width - 4)) $((y + height / 2))
xdotool mouseup 2
expect_text PASTE1234 3 "a middle click from the start of the box to its end"

# The owner's type is honoured: Latin-1 reads as Latin-1, numbers are no text.
own latin1 'café'
box_holds ''
xdotool key ctrl+v
expect_text 'café' 3 "a paste of Latin-1"
own integer
box_holds 12
xdotool key ctrl+v
xdotool type 3
expect_text 123 3 "a paste of numbers"

# An owner that never answers: after its 5 s the paste ends, and the keys typed
# meanwhile come in.
own never
box_holds ''
xdotool key ctrl+v
xdotool type 12
expect_text 12 7 "a paste from an owner that never answers"

# An owner that never stops sending: the paste ends at its bound, the text stays and
# the program lives on.
own flood
box_holds 12
xdotool key ctrl+v
xdotool type 3
expect_text 123 35 "a paste without end"
kill -0 "$app_pid" 2>/dev/null || fail_now "the program died of a paste without end"

# An owner that sends a byte every 2 s: Escape gives the wait up at once.
own trickle
box_holds 12
xdotool key ctrl+v
xdotool type 3
sleep 1
xdotool key Escape
expect_text 123 1 "Escape during a paste a byte at a time"

[ "$failures" = 0 ] && echo "every owner's paste came in order, ended, or was given up"
