#!/usr/bin/env bash
# Every option the docs give quimbel-render is one its --help lists (the manual page's
# are checked against the program in the tools' tests).
# Usage: options_agree.sh QUIMBEL_RENDER FILE.md...
set -euo pipefail
render=$1
shift

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
options_in() { grep -oE -- '(^|[^a-z0-9-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' || true; }

help=$("$render" --help)
# The option lines: two spaces, the options and their arguments, two spaces or more,
# then what they do.
help_options=$(awk -F '   *' '/^  -/ { print $2 }' <<<"$help" | options_in | sort -u)
[ -n "$help_options" ] || fail "--help lists no options"

# In the docs: what follows quimbel-render on a line of code, up to a pipe or a comment,
# and inline code that is an option alone, unless its line names one of our scripts.
for doc in "$@"; do
  used=$(awk '/^```/ { code = !code; next }
    {
      line = $0
      if (!code) {
        spans = ""
        while (match(line, /`[^`]+`/)) {
          span = substr(line, RSTART + 1, RLENGTH - 2)
          if (span ~ /quimbel-render/ || (span ~ /^--[a-z]/ && $0 !~ /scripts\//)) spans = spans " " span
          line = substr(line, RSTART + RLENGTH)
        }
        line = spans
      }
      while ((at = index(line, "quimbel-render")) > 0) {
        line = substr(line, at + 14)
        command = line
        sub(/[|#].*/, "", command)
        print command
      }
      if (!code) print line
    }' "$doc" | options_in | sort -u)
  unknown=$(comm -23 <(echo "$used") <(echo "$help_options"))
  [ -z "$unknown" ] || fail "${doc##*/} gives quimbel-render options it does not have:" $unknown
done

[ "$failures" -eq 0 ] || exit 1
echo "the docs give quimbel-render only options of its --help:" $help_options
