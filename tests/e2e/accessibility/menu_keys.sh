#!/usr/bin/env bash
# Usage: menu_keys.sh QUIMBEL
# The menu bar worked from the keyboard: Alt or F10 opens it, Esc goes back, Enter runs
# "Web " and Esc or Enter closes its box. Going there and back leaves the edit box's
# text, caret and selection as they were (read over the accessibility bus), so a key
# typed next replaces the selection.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

# The "Web " box is the window captioned with the application title alone.
box_shown() { xdotool search --onlyvisible --name '^Quimbel$' >/dev/null 2>&1; }
wait_box() {
  local i
  for i in $(seq 50); do
    [ "$(box_shown && echo 1)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"
# With no window manager the keyboard follows the pointer, and a click makes the
# window the active one.
form_click text Secuencia

# Each case: the key that opens the menu | the keys from there | whether they open the
# box, which the last key closes.
cases=(
  "alt|Escape|no"
  "F10|Escape|no"
  "alt|Return Escape|yes"
  "F10|Return Return|yes"
)
for case in "${cases[@]}"; do
  IFS='|' read -r open keys box <<<"$case"
  control focus text Secuencia
  xdotool key ctrl+a
  xdotool type 1234
  xdotool key Home shift+End
  sleep 0.3
  before=$(control selection text Secuencia)
  [ "$before" = "4 0 4" ] || fail "$open: the selection is '$before' before, wanted '4 0 4'"

  xdotool key "$open"
  sleep 0.3
  focused=$(control focused)
  case $focused in
    "menu bar " | "menu item Web ") ;;
    *) fail "$open: the focus is on '$focused', not in the menu bar" ;;
  esac
  read -r -a steps <<<"$keys"
  if [ "$box" = yes ]; then
    xdotool key "${steps[0]}"
    wait_box 1 || fail "$open, ${steps[0]}: no \"Web \" box"
    xdotool key "${steps[1]}"
    wait_box "" || fail "$open, $keys: the box stayed open"
  else
    xdotool key "${steps[@]}"
  fi
  sleep 0.3
  after=$(control selection text Secuencia)
  [ "$after" = "$before" ] ||
    fail "$open, $keys: caret and selection '$after' after, '$before' before"
  xdotool type 9
  sleep 0.3
  [ "$(key_string)" = 9 ] || fail "$open, $keys: typing 9 over 1234 selected gave '$(key_string)'"
done

[ "$failures" -eq 0 ] && echo "the menu from the keyboard and back keeps the edit box as it was"
