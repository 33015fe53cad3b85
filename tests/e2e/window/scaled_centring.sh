#!/usr/bin/env bash
# Usage: scaled_centring.sh QUIMBEL
# Under openbox on a desktop scaled to 125, 150 and 175 %, the window and its "Web "
# box stand in the middle of the screen, frame and all, to one of their own pixels
# either way: the frame the manager announces in the screen's pixels is not taken for
# the window's own.
program=$1
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display openbox
read -r screen_width screen_height <<<"$(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')"

# Fails unless the frame around window $2 stands in the middle of the screen to one of
# the window's pixels either way ($scale of the screen's); $1 names it.
frame_centred() {
  local frame x y w h off_x off_y
  frame=$(xwininfo -children -id "$2" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { print "x=" $4 }
    /Absolute upper-left Y/ { print "y=" $4 } /Width:/ { print "w=" $2 } /Height:/ { print "h=" $2 }')"
  off_x=$((2 * x + w - screen_width)) off_y=$((2 * y + h - screen_height))
  # Twice the distance from the middle, against twice the scale.
  if ! awk -v x="${off_x#-}" -v y="${off_y#-}" -v s="$scale" 'BEGIN { exit !(x <= 2 * s && y <= 2 * s) }'; then
    fail "$1 stands at $x,$y, ${w}x$h: off the middle by $((off_x / 2)),$((off_y / 2))"
  fi
}

for scale in 1.25 1.5 1.75; do
  app_start env QT_SCALE_FACTOR=$scale "$program"
  window=$(window_of_pid "$app_pid") || { fail "$scale: no window"; continue; }
  sleep 0.5
  frame_centred "at $scale the window" "$window"
  # The "Web " box, opened from the keyboard, is placed the same way.
  xdotool windowactivate --sync "$window"
  xdotool key alt && sleep 0.2 && xdotool key Return
  if box=$(window_wait '^Quimbel$'); then
    sleep 0.3
    frame_centred "at $scale the \"Web \" box" "$box"
  else
    fail "at $scale no \"Web \" box"
  fi
  app_stop
done
[ "$failures" = 0 ] && echo "centred at every scale"
