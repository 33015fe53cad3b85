#!/usr/bin/env bash
# Usage: big_paste.sh QUIMBEL CLIPBOARD_OWNER
# A large paste of mixed text (NUL, CR/LF, right-to-left marks, emoji) from another
# program, by Ctrl+V into the middle of "12", read back as a screen reader reads it
# (big_paste.py); then the box is looked at.
program=$1 owner_program=$2
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
form_open "$program" || fail_now "the window did not open"
owner_out=$services_dir/clipboard_owner
# On the display, whatever platform the tests around it run Qt on.
QT_QPA_PLATFORM=xcb "$owner_program" 2500 >"$owner_out" &
owner=$!
on_exit+=("kill $owner")
for _ in $(seq 100); do [ -s "$owner_out" ] && break; sleep 0.1; done
figure() { awk -v name="$1" '$1 == name { print $2 }' "$owner_out"; }
[ -n "$(figure code_points)" ] || fail_now "the clipboard owner never owned the clipboard"

PYTHONPATH=$_harness_lib /usr/bin/python3 "$(dirname "$0")/big_paste.py" "$app_pid" \
  "$(figure utf16)" "$(figure code_points)" || fail "the paste read back wrong"

# The end of the text shows, in the box's colours: its yellow letters on blue.
read -r x y width height < <(control extents text Secuencia)
shot=$services_dir/box.png
import -window root -crop "${width}x${height}+${x}+${y}" "$shot"
yellow=$(convert "$shot" -fuzz 25% -fill black +opaque yellow -fill white -opaque yellow \
  -format '%[fx:mean]' info:)
echo "box after the paste: $shot, $yellow of it yellow"
awk -v y="$yellow" 'BEGIN { exit !(y > 0.02) }' || fail "the box shows no text after the paste"
[ "$failures" = 0 ] && echo "the paste arrived whole, told once, undone and redone whole"
