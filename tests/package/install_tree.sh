#!/usr/bin/env bash
# Installs a build into a scratch root, as a package would lay it out under /usr, and
# checks what desktops read from it: both programs, the desktop entry, the metainfo
# and the icon in the sizes the theme looks up.
# Usage: install_tree.sh BUILD_DIR
set -euo pipefail

build=$1
root=$(mktemp -d /tmp/quimbel-install.XXXXXX)
trap 'rm -rf "$root"' EXIT
id=org.quimbel.Quimbel
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr

for program in quimbel quimbel-render; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is missing or not executable"
done

desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
png=$usr/share/icons/hicolor/32x32/apps/$id.png
svg=$usr/share/icons/hicolor/scalable/apps/$id.svg
copyright=$usr/share/doc/quimbel/copyright
for file in "$desktop" "$metainfo" "$png" "$svg" "$copyright"; do
  [ -f "$file" ] || fail "${file#"$root"} is missing"
done
# Nothing else: test tools and benchmarks stay out of the package.
extra=$(cd "$root" && find . -type f | sed 's|^\./|/|' |
  grep -vxE "/usr/bin/quimbel(-render)?|${desktop#"$root"}|${metainfo#"$root"}|${png#"$root"}|${svg#"$root"}|${copyright#"$root"}" |
  grep -vxE "/usr/share/doc/quimbel/changelog\.gz|/usr/share/man/man1/quimbel(-render)?\.1\.gz" || true)
[ -z "$extra" ] || fail "installs more than the programs and their desktop files: $extra"

# Hints count as failures too: a clean entry shows up alike in every menu.
if [ -f "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the entry"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
  grep -qx "Exec=quimbel" "$desktop" || fail "the desktop entry does not start quimbel"
fi
if [ -f "$metainfo" ]; then
  # --strict fails on anything above a pedantic hint: errors, warnings and infos.
  out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli: $out"
fi

# The PNG header: 32 x 32, 8 bits per channel, true colour (RGB or RGBA, no palette).
if [ -f "$png" ]; then
  header=$(od -An -tx1 -j12 -N14 "$png" | tr -d ' \n')
  case $header in
    4948445200000020000000200802 | 4948445200000020000000200806) ;;
    *) fail "the 32x32 icon is not a 32 x 32 true-colour PNG (IHDR $header)" ;;
  esac
fi
if [ -f "$svg" ]; then
  grep -q '<svg' "$svg" || fail "the scalable icon is not an SVG image"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed tree is complete and valid"
