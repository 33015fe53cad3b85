#!/usr/bin/env bash
# Usage: web_box.sh QUIMBEL
# The "Web " box under a window manager: centred on the screen with its frame and title
# bar counted, of fixed size, and asking for a close button only (no minimise, no
# maximise) in what it tells the manager.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display openbox
app_start "$program"
window_wait '^Quimbel' >/dev/null || fail_now "no window"
sleep 0.5
xdotool key alt
sleep 0.3
xdotool key Return
box=$(window_wait '^Quimbel$') || fail_now "no box"
sleep 0.5

read -r left right top bottom <<<"$(xprop -id "$box" -notype _NET_FRAME_EXTENTS |
  sed -n 's/.* = //p' | tr -d ,)"
info=$(xwininfo -id "$box")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/.*Width: *//p' <<<"$info")
height=$(sed -n 's/.*Height: *//p' <<<"$info")
outer_x=$((x - left)) outer_y=$((y - top))
outer_width=$((width + left + right)) outer_height=$((height + top + bottom))
echo "box: ${width}x$height at $x,$y, frame $left,$right,$top,$bottom"
for axis in "x $outer_x $outer_width 1024" "y $outer_y $outer_height 768"; do
  read -r name start size screen <<<"$axis"
  off=$((2 * start + size - screen))
  [ "$off" -ge -1 ] && [ "$off" -le 1 ] ||
    fail "the box with its frame spans $start..$((start + size)) in $name, not centred on $screen"
done

hints=$(xprop -id "$box" WM_NORMAL_HINTS)
for bound in minimum maximum; do
  grep -q "program specified $bound size: $width by $height$" <<<"$hints" ||
    fail "the box's $bound size is not its ${width}x$height: $hints"
done
# _MOTIF_WM_HINTS: flags, functions, decorations. Bit 0 of either would mean "all but
# these"; minimise is 0x08 and maximise 0x10 among the functions, 0x20 and 0x40 among
# the decorations.
read -r _ functions decorations _ <<<"$(xprop -id "$box" -notype _MOTIF_WM_HINTS |
  sed -n 's/.* = //p' | tr -d ,)"
(((functions & 0x19) == 0)) || fail "the box offers minimise or maximise: functions $functions"
(((decorations & 0x61) == 0)) || fail "the box asks for minimise or maximise: decorations $decorations"
(((functions & 0x20) != 0)) || fail "the box offers no close: functions $functions"

xdotool key Escape
[ "$failures" -eq 0 ] && echo "the \"Web \" box: centred frame and all, a close button only"
