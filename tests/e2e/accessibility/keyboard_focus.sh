#!/usr/bin/env bash
# Usage: keyboard_focus.sh QUIMBEL
# Opens "Web " from the keyboard (Alt, then Enter) and with the mouse, closes its box
# with Esc or Enter, and types a key each time: the key must land in the edit box.
# Checks too that the box is centred on the screen. The edit box is read over the
# accessibility bus.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

box_gone() {
  local i
  for i in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^Quimbel$' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"
form_click_edit # with no window manager the keyboard follows the pointer
xdotool type 0
sleep 0.3
typed=0
[ "$(key_string)" = "$typed" ] || fail "typing 0 gave '$(key_string)'"

digit=1
for open in keys mouse; do
  for close in Escape Return; do
    case $open in
      keys) xdotool key alt && sleep 0.2 && xdotool key Return ;;
      mouse) form_click 'menu item' 'Web ' ;;
    esac
    box=$(window_wait '^Quimbel$') || fail_now "$open: no box"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    if [ $((2 * X + WIDTH - 1024)) -lt -2 ] || [ $((2 * X + WIDTH - 1024)) -gt 2 ] ||
      [ $((2 * Y + HEIGHT - 768)) -lt -2 ] || [ $((2 * Y + HEIGHT - 768)) -gt 2 ]; then
      fail "box at $X,$Y, ${WIDTH}x$HEIGHT: not centred on the 1024x768 screen"
    fi
    xdotool key "$close"
    box_gone || fail "$open: $close left the box open"
    xdotool type "$digit"
    sleep 0.3
    typed+=$digit
    [ "$(key_string)" = "$typed" ] ||
      fail "opened by $open, closed by $close: the edit box holds '$(key_string)', wanted '$typed'"
    digit=$((digit + 1))
  done
done
echo "typed $typed, every key arrived"
