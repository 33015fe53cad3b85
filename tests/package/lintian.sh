#!/usr/bin/env bash
# Packs a build as scripts/package.sh does and checks the package as Debian would:
# lintian finds no error and no warning, any lintian override gives its reason in a
# comment, and every program is built with every hardening feature.
# Usage: lintian.sh BUILD_DIR   (built already, with the release preset's flags)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
root=$(mktemp -d /tmp/quimbel-package.XXXXXX)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

deb=$("$here/../../scripts/package.sh" --built "$build")
echo "package: $deb"
dpkg-deb --info "$deb"

# Info tags are shown for the log; errors and warnings fail.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"

dpkg-deb -x "$deb" "$root"
overrides=$root/usr/share/lintian/overrides/quimbel
if [ -f "$overrides" ]; then
  # A comment explains the overrides that follow it, up to the next blank line.
  unexplained=$(awk '/^#/ { why = 1; next } !NF { why = 0; next } !why' "$overrides")
  [ -z "$unexplained" ] || fail "lintian overrides without a comment giving the reason: $unexplained"
fi

programs=("$root"/usr/bin/*)
[ -e "${programs[0]}" ] || fail "the package holds no program"
# Control-flow protection is left out: Debian 12's C start-up files lack it, so no
# program linked there can carry it, whatever it is compiled with. Fortify is judged
# from the compile commands instead: hardening-check infers it from the libc functions
# a program calls, and a program whose only such calls are memcpy, memmove and memset
# of sizes unknown at compile time looks unprotected however it was built.
for program in "${programs[@]}"; do
  hardening-check --nocfprotection "$program" ||
    hardening-check --nocfprotection --nofortify --quiet "$program" ||
    fail "${program#"$root"} lacks a hardening feature"
done
commands=$(grep -c '"command":' "$build/compile_commands.json" || true)
fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=2 ' "$build/compile_commands.json" || true)
[ "$commands" -gt 0 ] && [ "$fortified" -eq "$commands" ] ||
  fail "$fortified of $commands sources compiled with -D_FORTIFY_SOURCE=2"

[ "$failures" -eq 0 ] || exit 1
echo "package is lintian clean and hardened"
