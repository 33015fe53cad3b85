# Sourced after services.sh by the end-to-end tests that read the window as a screen
# reader does: a private D-Bus session with the accessibility bus, in a process group
# of its own that atspi_stop ends by its id. Run the program with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and query it with Debian's /usr/bin/python3, which
# has pyatspi.

# Starts the session and exports DBUS_SESSION_BUS_ADDRESS for the clients started later;
# atspi_stop gives the variable back its earlier value.
atspi_start() {
  atspi_earlier_bus=${DBUS_SESSION_BUS_ADDRESS-}
  local address_file="$services_dir/session-bus" home="$services_dir/atspi-home"
  mkdir -p -m 700 "$home/run"
  # A home of its own: the launcher keeps its socket under ~/.cache.
  HOME=$home XDG_RUNTIME_DIR=$home/run setsid dbus-run-session -- sh -c \
    'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0.new" && mv "$0.new" "$0" &&
     exec /usr/libexec/at-spi-bus-launcher --launch-immediately' \
    "$address_file" >"$services_dir/atspi.log" 2>&1 &
  atspi_group=$!
  local i
  for i in $(seq 100); do
    [ -s "$address_file" ] && break
    sleep 0.1
  done
  [ -s "$address_file" ] || { echo "no session bus" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(cat "$address_file")
  # The launcher answers on the session bus with the accessibility bus's address, and
  # that bus takes connections (a client that finds it not yet listening gives up).
  # Beside a compile, once, it was not up after 10 s.
  local address
  for i in $(seq 300); do
    address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') &&
      dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the accessibility bus did not answer within 30 s; its launcher said:" >&2
  tail -n 5 "$services_dir/atspi.log" >&2
  return 1
}

atspi_stop() {
  [ -n "${atspi_group:-}" ] || return 0
  kill -- "-$atspi_group" 2>/dev/null || true
  wait "$atspi_group" 2>/dev/null || true
  atspi_group=
  if [ -n "$atspi_earlier_bus" ]; then
    DBUS_SESSION_BUS_ADDRESS=$atspi_earlier_bus
  else
    unset DBUS_SESSION_BUS_ADDRESS
  fi
}
