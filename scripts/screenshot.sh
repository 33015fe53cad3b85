#!/usr/bin/env bash
# Captures the main window to docs/screenshot.png, on a private Xvfb display.
# Usage: scripts/screenshot.sh [QUIMBEL]   (default: build/src/ui/quimbel)
# Needs: xvfb, xdotool, x11-utils, imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/src/ui/quimbel}
[ -x "$program" ] || { echo "screenshot: no program at $program (build it first)" >&2; exit 1; }

pids=()
stop() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop EXIT

n=150
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

env -u QT_QPA_PLATFORM "$program" &  # a real X window, whatever the test run sets
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quimbel' | head -n 1)
sleep 0.5  # let it paint
import -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
