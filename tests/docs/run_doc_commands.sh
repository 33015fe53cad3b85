#!/usr/bin/env bash
# Runs the commands of the Markdown files given as a reader runs them, so that a stale
# option, path or script fails here rather than in a reader's hands.
# A block fenced ```sh runnable runs under bash -eo pipefail and must end with status 0,
# or N where the fence adds exit=N. The blocks of one file run in order in one new
# folder that holds the repository's files (linked), with BIN_DIRS first on the PATH,
# as the installed package puts the programs there. Every shell block and inline code
# span, run or not, is checked for what can be checked without running it: the
# scripts it names exist, and the presets and test labels it names are defined; and
# every link to a file of the repository finds it, and the heading it names.
# Usage: run_doc_commands.sh SOURCE_DIR BUILD_DIR BIN_DIRS FILE.md...
#   BIN_DIRS: folders joined by ':'
set -uo pipefail
source_dir=$(realpath "$1")
build_dir=$2
bin_dirs=$3
shift 3

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d /tmp/quimbel-docs.XXXXXX)
trap 'rm -rf "$work"' EXIT

presets=$(sed -n 's/.*"name": *"\([^"]*\)".*/\1/p' "$source_dir/CMakePresets.json" | sort -u)
labels=$(ctest --test-dir "$build_dir" --print-labels | sed -n 's/^ \{1,\}//p')
is_preset() { grep -qx -- "$1" <<<"$presets"; }
is_label() { grep -qx -- "$1" <<<"$labels"; }

# Checks the line of shell $2, from the place $1, as far as can be done without running
# it. Words in capitals, <like this> or $LIKE_THIS stand for what the reader fills in.
check_names() {
  local where=$1 words word previous=
  read -ra words <<<"${2%%[[:space:]]#*}"
  for word in "${words[@]}"; do
    word=${word//[\'\"\`()]/}
    [[ $word =~ ^[A-Z_.]+$ || $word == \$* || $word == *[\<\>]* ]] && continue
    case $word in
      scripts/*)
        [ -e "$source_dir/${word%%[;&|]*}" ] || fail "$where: no such script: $word" ;;
    esac
    case $previous in
      --preset) is_preset "$word" || fail "$where: no such preset: $word" ;;
      scripts/build.sh)
        is_preset "$word" || fail "$where: scripts/build.sh takes a preset, not $word" ;;
      -L | -LE)
        local label
        for label in ${word//|/ }; do
          label=${label#^}
          label=${label%$}
          is_label "$label" || fail "$where: no test is labelled $label"
        done
        ;;
    esac
    previous=$word
  done
}

# GitHub's anchor of each heading of the Markdown file $1: lower case, spaces as
# hyphens, other punctuation dropped.
anchors() {
  sed -n 's/^#\{1,6\} *//p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# Checks each relative link of the Markdown file $1, read as $2.
check_links() {
  local link target anchor
  for link in $(grep -o '](\([^)]*\))' "$1" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:'); do
    target=${link%%#*}
    anchor=${link#"$target"}
    anchor=${anchor#\#}
    [ -n "$target" ] && target=$(dirname "$1")/$target || target=$1
    if [ ! -e "$target" ]; then
      fail "$2: the link $link finds no file"
    elif [ -n "$anchor" ] && ! anchors "$target" | grep -qx -- "$anchor"; then
      fail "$2: the link $link finds no such heading"
    fi
  done
}

for doc in "$@"; do
  name=${doc#"$source_dir"/}
  check_links "$doc" "$name"
  folder=$work/$(basename "$doc" .md)
  mkdir "$folder"
  for entry in "$source_dir"/* "$source_dir"/.clang-format; do
    [ -e "$entry" ] && ln -s "$entry" "$folder/"
  done

  # Splits the file into its blocks: block N's commands in N.sh, its exit status in
  # N.status; the lines of other shell blocks, and inline code, in checked.txt.
  awk -v dir="$folder" -v checked="$folder/checked.txt" '
    /^```/ && !open {
      open = 1
      shell = $0 ~ /^```(sh|bash)( |$)/
      run = shell && $0 ~ / runnable( |$)/
      if (run) {
        n++
        status = 0
        if (match($0, /exit=[0-9]+/)) status = substr($0, RSTART + 5, RLENGTH - 5)
        print status > (dir "/" n ".status")
        print FNR > (dir "/" n ".line")
      }
      next
    }
    /^```/ && open { open = 0; next }
    open && run { print > (dir "/" n ".sh") }
    open && shell { print FNR ": " $0 > checked }
    !open {
      line = $0
      while (match(line, /`[^`]+`/)) {
        print FNR ": " substr(line, RSTART + 1, RLENGTH - 2) > checked
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$doc"

  if [ -f "$folder/checked.txt" ]; then
    while IFS= read -r entry; do
      check_names "$name:${entry%%:*}" "${entry#*: }"
    done <"$folder/checked.txt"
  fi

  for block in $(cd "$folder" && ls -- *.sh 2>/dev/null | sort -n); do
    n=${block%.sh}
    where="$name:$(cat "$folder/$n.line")"
    expected=$(cat "$folder/$n.status")
    status=0 start=$SECONDS
    (cd "$folder" && PATH="$bin_dirs:$PATH" bash -eo pipefail "$n.sh") </dev/null >"$folder/$n.out" 2>&1 ||
      status=$?
    echo "$where: status $status in $((SECONDS - start)) s"
    if [ "$status" != "$expected" ]; then
      tail -n 20 "$folder/$n.out" >&2
      fail "$where: the block ended with status $status, not $expected"
    fi
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "every command of $# files ran as written"
