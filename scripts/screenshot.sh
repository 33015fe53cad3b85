#!/usr/bin/env bash
# Captures the main window on a private Xvfb display: docs/screenshot.png as the window
# itself (no window manager), docs/screenshot-wm.png under openbox, frame and all.
# Usage: scripts/screenshot.sh [QUIMBEL]   (default: build-package/src/ui/quimbel, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshot
program=${1:-build-package/src/ui/quimbel}
[ -x "$program" ] || scripts/build.sh package

source scripts/lib/services.sh
trap services_stop EXIT
xvfb_start

# Starts the program, captures its window (or the frame around it) to $1, stops it.
capture() {
  env -u QT_QPA_PLATFORM "$program" &  # a real X window, whatever the test run sets
  local pid=$! window frame
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quimbel' | head -n 1)
  sleep 0.5  # let it paint
  frame=$(xwininfo -children -id "$window" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  if [ "$2" = frame ] && [ "$frame" != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]; then
    window=$frame
  fi
  import -window "$window" "$1"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "wrote $1"
}

capture docs/screenshot.png window
openbox_start
capture docs/screenshot-wm.png frame
