#!/usr/bin/env bash
# Installs a git pre-commit hook in this clone that builds the dev build's unit tests and
# runs them (`ctest --preset unit`: no display, no server, under a minute once built),
# so that no commit lands with a red unit test. It tests the working tree: commit all
# of it, or stash what stays out first. `git commit --no-verify` skips it.
# Usage: scripts/install-hooks.sh
set -euo pipefail
cd "$(dirname "$0")/.."
hook=$(git rev-parse --git-path hooks)/pre-commit
mkdir -p "$(dirname "$hook")"
cat >"$hook" <<'EOF'
#!/usr/bin/env bash
# Installed by scripts/install-hooks.sh: the commit goes ahead only with the unit tests green.
set -euo pipefail
cd "$(git rev-parse --show-toplevel)"
[ -f build/CMakeCache.txt ] || cmake --preset dev >/dev/null
cmake --build --preset dev --target checks_unit >/dev/null ||
  { echo "pre-commit: the unit tests do not build (cmake --build --preset dev --target checks_unit)" >&2; exit 1; }
ctest --preset unit -j "$(nproc)" --progress ||
  { echo "pre-commit: unit tests failed; the commit was not made" >&2; exit 1; }
EOF
chmod +x "$hook"
echo "installed $hook"
