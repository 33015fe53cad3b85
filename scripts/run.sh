#!/usr/bin/env bash
# Installs what is missing, builds Quimbel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh package
exec build-package/src/ui/quimbel "$@"
