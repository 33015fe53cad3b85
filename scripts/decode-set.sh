#!/usr/bin/env bash
# Prints what a DTMF decoder from Debian makes of every WAV file of a test set, one line
# "file,keys" per file, as quimbel-render score reads it: multimon-ng fed at 22050 Hz
# through sox, spandsp's dtmf_rx through bench/decoders/spandsp_dtmf_rx.c, or dtmf2num.
# Usage: scripts/decode-set.sh multimon-ng|spandsp|dtmf2num SET_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
decoder=$1
set_dir=$2

case "$decoder" in
  multimon-ng)
    echo "file,keys"
    for wav in "$set_dir"/*.wav; do
      keys=$(sox -t wav "$wav" -t raw -r 22050 -e signed -b 16 -c 1 - |
        multimon-ng -q -c -a DTMF -t raw - 2>/dev/null | sed -n 's/^DTMF: //p' | tr -d '\n')
      echo "$(basename "$wav"),$keys"
    done
    ;;
  spandsp)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cc -O2 -Wall -Wextra -Werror bench/decoders/spandsp_dtmf_rx.c -lspandsp -o "$work/dtmf_rx"
    "$work/dtmf_rx" "$set_dir"/*.wav
    ;;
  dtmf2num)
    # With -o: by default it brings every file to full scale first, which would leave
    # the level table nothing to measure.
    echo "file,keys"
    for wav in "$set_dir"/*.wav; do
      keys=$(dtmf2num -o "$wav" 2>/dev/null | sed -n 's/^- DTMF numbers: *//p' | sed 's/^none$//')
      echo "$(basename "$wav"),$keys"
    done
    ;;
  *) echo "usage: $0 multimon-ng|spandsp|dtmf2num SET_DIR" >&2; exit 2 ;;
esac
