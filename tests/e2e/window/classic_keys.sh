#!/usr/bin/env bash
# Usage: classic_keys.sh QUIMBEL
# The keyboard of the classic desktop, without a window manager: keys typed at start
# land in the edit box with the pointer away from the window and no click; Alt with a
# letter types nothing; all four arrows move the check between "50 ms" and "100 ms",
# round from either end. Typed with xdotool, read over the accessibility bus.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
pointer_to 0 0 # over the bare screen, away from the window centred on it
form_open "$program" || fail_now "the window did not open"

# The focus comes as the window is mapped, which a screen reader hears about.
for _ in $(seq 30); do
  [ "$(control focused)" = 'text Secuencia' ] && break
  sleep 0.1
done
xdotool type --delay 30 12
sleep 0.3
[ "$(key_string)" = 12 ] || {
  fail "typed 12 at start without a click: the box holds '$(key_string)'"
  control settext text Secuencia 1 12
}

# The rest with the pointer in the box, as a user would have it, so that each part
# stands on its own.
form_click text Secuencia
xdotool key --delay 30 alt+w alt+shift+w alt+1
sleep 0.3
[ "$(key_string)" = 12 ] || fail "Alt+W, Alt+Shift+W, Alt+1 left '$(key_string)', not 12"
[ "$(control text label Longitud)" = 2 ] ||
  fail "Alt+W, Alt+Shift+W, Alt+1 made the length $(control text label Longitud), not 2"

# Shift+Tab from the box: the checked radio button, "100 ms".
xdotool key shift+Tab
sleep 0.2
[ "$(control focused)" = 'radio button 100 ms' ] || fail "Shift+Tab went to $(control focused)"
checked=100
for key in Up Up Down Down Left Left Right Right; do
  xdotool key "$key"
  sleep 0.2
  checked=$((150 - checked)) # two buttons: every arrow goes to the other one
  [ "$(control focused)" = "radio button $checked ms" ] &&
    [ "$(control checked 'radio button' "$checked ms")" = 1 ] ||
    fail "$key: focus on $(control focused), '$checked ms' checked: $(control checked 'radio button' "$checked ms")"
done
[ "$failures" = 0 ] && echo "typed at start, Alt typed nothing, every arrow moved the check"
