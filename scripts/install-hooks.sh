#!/usr/bin/env bash
# Installs a git pre-commit hook in this clone that builds every target of the dev build
# (GCC, warnings as errors), checks the format and runs, in the sanitizer build, the
# tests that need no server: the unit tests and the window on Qt's offscreen platform
# (`ctest --preset hook`). Those caught the last commit that turned main red, a fault
# only UndefinedBehaviorSanitizer saw, in the window. It tests the working tree: commit
# all of it, or stash what stays out first. `git commit --no-verify` skips it.
# Usage: scripts/install-hooks.sh
set -euo pipefail
cd "$(dirname "$0")/.."
hook=$(git rev-parse --git-path hooks)/pre-commit
mkdir -p "$(dirname "$hook")"
cat >"$hook" <<'HOOK'
#!/usr/bin/env bash
# Installed by scripts/install-hooks.sh: the commit goes ahead only when everything
# builds and the tests without servers pass under the sanitizers.
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"
start=$SECONDS
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Says what failed, with the build's output when it was a build.
stop() {
  [ ! -s "$log" ] || cat "$log" >&2
  echo "pre-commit: $*; the commit was not made (git commit --no-verify skips this)" >&2
  exit 1
}
[ -f build/CMakeCache.txt ] || cmake --preset dev >/dev/null || stop "the dev build does not configure"
[ -f build-asan/CMakeCache.txt ] || cmake --preset asan >/dev/null ||
  stop "the sanitizer build does not configure"
cmake --build --preset dev >"$log" 2>&1 || stop "it does not build (cmake --build --preset dev)"
cmake --build --preset hook >"$log" 2>&1 ||
  stop "the sanitizer tests do not build (cmake --build --preset hook)"
: >"$log"
scripts/check-format.sh || stop "clang-format would write it otherwise (scripts/check-format.sh)"
ctest --preset hook --progress || stop "tests failed (ctest --preset hook)"
echo "pre-commit: built and tested in $((SECONDS - start)) s"
HOOK
chmod +x "$hook"
echo "installed $hook"
