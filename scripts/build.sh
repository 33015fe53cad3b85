#!/usr/bin/env bash
# Configures and builds one of the builds defined in CMakePresets.json.
# Usage: scripts/build.sh [PRESET]
#   dev      (default) tests and benchmarks, warnings as errors, in build/
#   release  the packager's build: Release with Debian's hardening flags, and what its tests run
#   package  the programs alone, as the Debian package holds them
#   asan     the tests and the libFuzzer targets under AddressSanitizer +
#            UndefinedBehaviorSanitizer, with Clang
#   fuzz     the libFuzzer targets alone, in the asan build; bench: the benchmarks' programs
# `cmake --list-presets` lists them; their folders are build-<preset>/.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
