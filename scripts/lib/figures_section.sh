#!/usr/bin/env bash
# Replaces what stands between the lines "<!-- bench:begin -->" and "<!-- bench:end -->"
# of the Markdown file $1 with standard input; the rest of the file, written by hand,
# stays as it is.
# Usage: figures_section.sh FILE <SECTION
set -euo pipefail
file=$1
grep -qx '<!-- bench:begin -->' "$file" && grep -qx '<!-- bench:end -->' "$file" ||
  { echo "$file has no bench:begin and bench:end lines" >&2; exit 1; }
section=$(mktemp)
trap 'rm -f "$section" "$file.new"' EXIT
cat >"$section"
awk -v section="$section" '
  $0 == "<!-- bench:end -->" { while ((getline line < section) > 0) print line; skip = 0 }
  !skip { print }
  $0 == "<!-- bench:begin -->" { skip = 1 }' "$file" >"$file.new"
mv "$file.new" "$file"
