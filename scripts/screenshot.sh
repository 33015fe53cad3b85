#!/usr/bin/env bash
# Captures the main window to docs/screenshot.png, on a private Xvfb display.
# Usage: scripts/screenshot.sh [QUIMBEL]   (default: build-app/src/ui/quimbel, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshot
program=${1:-build-app/src/ui/quimbel}
[ -x "$program" ] || scripts/build.sh --app

source tests/e2e/lib/services.sh
trap services_stop EXIT
xvfb_start

env -u QT_QPA_PLATFORM "$program" &  # a real X window, whatever the test run sets
services_pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quimbel' | head -n 1)
sleep 0.5  # let it paint
import -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
