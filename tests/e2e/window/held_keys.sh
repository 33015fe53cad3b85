#!/usr/bin/env bash
# Usage: held_keys.sh QUIMBEL [openbox]
# A held Space or Enter is one press: a key button held for 3 s appends its key once,
# a check box held toggles once; short taps each count. The window system repeats a
# held key (X sends release and press pairs); with "openbox", under a window manager.
program=$1 manager=${2:-}
source "$(dirname "$0")/../../../scripts/lib/e2e.sh"

e2e_start display accessibility
[ "$manager" != openbox ] || e2e_start openbox
form_open "$program" || fail_now "the window did not open"
pointer_into_window

# Each case: role | name | key held | what one click does (append KEY, or toggle).
cases=(
  "push button|Tecla 4|space|append 4"
  "push button|Tecla almohadilla|Return|append #"
  "check box|Sonidos|space|toggle"
  "check box|Repetir|space|toggle"
)
for case in "${cases[@]}"; do
  IFS='|' read -r role name key effect <<<"$case"
  control focus "$role" "$name" || { fail "$name: no focus"; continue; }
  sleep 0.3
  for hold in 1 2 3; do
    before_text=$(key_string) before_checked=$(control checked "$role" "$name")
    xdotool keydown "$key"
    sleep 3
    xdotool keyup "$key"
    sleep 0.5
    after_text=$(key_string) after_checked=$(control checked "$role" "$name")
    case $effect in
      append*)
        [ "$after_text" = "$before_text${effect#append }" ] ||
          fail "$name, $key held ($hold): '$before_text' became '$after_text', one '${effect#append }' more wanted"
        ;;
      toggle)
        [ "$after_checked" != "$before_checked" ] ||
          fail "$name, $key held ($hold): checked $before_checked before and $after_checked after, one toggle wanted"
        ;;
    esac
  done
done

# Short taps are presses each.
control focus "push button" "Tecla 7"
sleep 0.3
before=$(key_string)
for _ in $(seq 20); do xdotool key space; sleep 0.05; done
sleep 0.5
[ "$(key_string)" = "${before}77777777777777777777" ] ||
  fail "20 taps of Space on 7: '$before' became '$(key_string)'"

[ "$failures" -eq 0 ] && echo "held keys${manager:+ under $manager}: every press one click"
