#!/usr/bin/env bash
# Usage: undo_after_program_changes.sh QUIMBEL
# A key button, "Borra" and " OK " leave nothing to undo, and the user's next change
# can be undone again, as in a fresh window. Typed and clicked as a user does, the box
# read over the accessibility bus.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"

# Keys typed into the box, the pointer in it as without a window manager it must be.
box_keys() {
  form_click text Secuencia
  xdotool key --delay 30 "$@"
  sleep 0.3
}

# Each case: typed into the box, the button clicked, the text it leaves. " OK " comes
# last: while it plays, "Borra" reads "Stop".
while IFS='|' read -r typed name left; do
  box_keys ctrl+a BackSpace
  form_click text Secuencia
  xdotool type --delay 30 "$typed"
  form_click 'push button' "$name"
  [ "$(key_string)" = "$left" ] || fail "$name after '$typed' left '$(key_string)', not '$left'"
  box_keys ctrl+z
  [ "$(key_string)" = "$left" ] || fail "Ctrl+Z after $name undid it: '$(key_string)'"
  box_keys ctrl+a 8
  [ "$(key_string)" = 8 ] || fail "Ctrl+A, 8 after $name gave '$(key_string)'"
  box_keys ctrl+z
  [ "$(key_string)" = "$left" ] ||
    fail "Ctrl+Z of the change after $name gave '$(key_string)', not '$left'"
done <<'CASES'
1111|Tecla 2|11112
12|Borra|
ab1|OK|AB1
CASES
[ "$failures" = 0 ] && echo "every program change left nothing to undo, and the next change was undone"
