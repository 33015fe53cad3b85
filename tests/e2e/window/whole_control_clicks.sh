#!/usr/bin/env bash
# Usage: whole_control_clicks.sh QUIMBEL
# Every check box and radio button answers a click anywhere in its rectangle, as the
# accessibility bus reports it: at its corners and in the middle of each edge, a check
# box toggles and a radio button becomes the checked one.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"

# Each control: role | name | its rectangle's size in the window | the other radio
# button of its group (none for a check box).
controls=(
  "check box|Sonidos|86x17|"
  "check box|Repetir|79x17|"
  "radio button|50 ms|49x17|100 ms"
  "radio button|100 ms|63x17|50 ms"
)
for entry in "${controls[@]}"; do
  IFS='|' read -r role name size other <<<"$entry"
  read -r x y width height <<<"$(control extents "$role" "$name")"
  [ "${width}x$height" = "$size" ] || fail "$name is ${width}x$height, not $size"
  right=$((x + width - 1)) bottom=$((y + height - 1))
  middle_x=$((x + width / 2)) middle_y=$((y + height / 2))
  for point in "$x $y" "$right $y" "$x $bottom" "$right $bottom" \
    "$middle_x $y" "$middle_x $bottom" "$x $middle_y" "$right $middle_y"; do
    if [ -n "$other" ]; then
      control focus "radio button" "$other"
      xdotool key space # checks the other one
      sleep 0.2
      [ "$(control checked "$role" "$name")" = 0 ] || { fail "$name: could not clear it"; continue; }
    fi
    before=$(control checked "$role" "$name")
    # shellcheck disable=SC2086 # the point is two words
    click_at $point
    after=$(control checked "$role" "$name")
    if [ -n "$other" ]; then
      [ "$after" = 1 ] || fail "$name: a click at $point (rectangle $x,$y ${width}x$height) left it clear"
    else
      [ "$after" != "$before" ] ||
        fail "$name: a click at $point (rectangle $x,$y ${width}x$height) did not toggle it"
    fi
  done
done

[ "$failures" -eq 0 ] && echo "every check box and radio button answers in its whole rectangle"
