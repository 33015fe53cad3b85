#!/usr/bin/env bash
# The window as a desktop user meets it under a window manager: centred frame and all
# from the moment it appears, of fixed size with no maximise, above another window
# that takes the focus, and closed by the manager's close request with exit code 0.
# Usage: window_manager.sh QUIMBEL
app=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

# Polls until "$@" succeeds, for up to 10 s.
wait_until() {
  local i
  for i in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}

e2e_start display pulse openbox

# Prints "X Y WIDTH HEIGHT" of the window's frame: its client area grown by the
# frame the manager put around it.
frame_geometry() {
  local extents x y width height left right top bottom
  extents=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
  read -r left right top bottom <<<"$extents"
  [ -n "$bottom" ] || return 1
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  height=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

app_start "$app"
window=$(window_wait '^Quimbel') || fail_now "no window"
wait_until frame_geometry "$window" >/dev/null || fail "the manager set no frame extents"
first=$(frame_geometry "$window")
sleep 1
read -r x y width height <<<"$(frame_geometry "$window")"
echo "frame: $x $y $width $height"

# Centred frame and all, from the moment it appears on.
expected="$(((1024 - width) / 2)) $(((768 - height) / 2))"
[ "$x $y" = "$expected" ] || fail "frame at $x $y, not centred at $expected"
[ "$first" = "$x $y $width $height" ] || fail "the window moved after it appeared: $first"

# Fixed size, no maximise: in what the window asks for and what the manager allows.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
client=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')x$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
for bound in minimum maximum; do
  grep -q "program specified $bound size: ${client/x/ by }$" <<<"$hints" ||
    fail "the $bound size is not the window's $client: $hints"
done
actions=$(xprop -id "$window" -notype _NET_WM_ALLOWED_ACTIONS)
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
  grep -q "_NET_WM_ACTION_$action" <<<"$actions" && fail "the manager allows $action"
done
for action in CLOSE MINIMIZE MOVE; do
  grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "the manager does not allow $action"
done
# _MOTIF_WM_HINTS: flags, functions, decorations. Bit 0 of either would mean "all but
# these"; maximise is 0x10 among the functions and 0x40 among the decorations.
read -r _ functions decorations _ <<<"$(xprop -id "$window" -notype _MOTIF_WM_HINTS |
  sed -n 's/.* = //p' | tr -d ,)"
(((functions & 0x11) == 0)) || fail "the window offers the maximise function: $functions"
(((decorations & 0x41) == 0)) || fail "the window asks for a maximise button: $decorations"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
xdotool windowsize "$window" 700 600
sleep 0.5
[ "$(frame_geometry "$window")" = "$x $y $width $height" ] ||
  fail "maximising or resizing changed the window: $(frame_geometry "$window")"

# Another window takes the focus, right over ours; ours stays above it.
xmessage -geometry 800x600+0+0 -name other 'another program' &
other_pid=$!
services_pids+=("$other_pid")
other=$(window_wait '^other$') || other=$(xdotool search --sync --onlyvisible --pid "$other_pid" | head -n 1)
wmctrl -i -a "$other"
sleep 0.5
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other window did not take the focus"
stacking=$(xprop -root -notype _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ,)
ours_at= other_at= i=0
for id in $stacking; do
  [ $((id)) -eq "$window" ] && ours_at=$i
  [ $((id)) -eq "$other" ] && other_at=$i
  i=$((i + 1))
done
[ -n "$ours_at" ] && [ -n "$other_at" ] && [ "$ours_at" -gt "$other_at" ] ||
  fail "the window is not above the focused one (stacking: $stacking)"

# The manager's close, as its close button sends it.
wmctrl -i -c "$window"
for i in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "the window manager's close did not end the program"
else
  wait "$app_pid"
  status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "exit code $status after the manager's close"
fi

[ "$failures" -eq 0 ] && echo "window manager: all checks passed"
