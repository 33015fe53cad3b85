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
  # A runtime directory of its own: the launcher puts the bus's socket in
  # $XDG_RUNTIME_DIR/at-spi (in ~/.cache/at-spi without one). Clients find the bus by
  # the display's AT_SPI_BUS property, which the launcher sets, else by asking it on
  # the session bus.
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
  # Nothing may ask for org.a11y.Bus before our launcher owns it: the session bus would
  # start a second launcher for the call, ours would then find the name taken and exit,
  # and the session would end with it, the second launcher and its bus too. With cold
  # disk caches (a new machine's first run) ours comes up that late.
  local address
  for i in $(seq 300); do
    kill -0 "$atspi_group" 2>/dev/null || break
    [ "$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus \
      2>/dev/null | tr -d ' ')" = booleantrue ] &&
      address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') &&
      dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the accessibility bus did not answer within 30 s, or its session ended; its launcher said:" >&2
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
