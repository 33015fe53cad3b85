#!/usr/bin/env bash
# Moves the pointer to X Y on the screen and waits until it is there; with "click",
# moves it there and clicks the left button in one request, so that the click comes as
# soon as it can. The one way the tests, the benchmarks and their drivers point and
# click: window.sh's pointer_to and click_at, atspi_window.py's click_at.
# Usage: pointer.sh X Y [click]
set -euo pipefail
if [ "${3:-}" = click ]; then
  exec xdotool mousemove "$1" "$2" click 1
fi
# xdotool's --sync waits for the pointer to move: 15 s when it stands there already.
[ "$(xdotool getmouselocation | cut -d ' ' -f 1-2)" = "x:$1 y:$2" ] ||
  xdotool mousemove --sync "$1" "$2"
