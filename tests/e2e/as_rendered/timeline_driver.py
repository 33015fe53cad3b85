"""Usage: timeline_driver.py PID KEYS ACTION...

Works the running window as a user does while it plays, and writes down what the
program did, in the order it did it: the timeline a rendering of the same session
replays (heard_as_rendered). The keys KEYS must already be typed into the edit box.

Each ACTION reads "STEP|ROLE|NAME": once the program has started STEP keys in all
(counted across passes, 0 for before " OK "), the control of that accessible role
and name is clicked (atspi_window.click_at), a third of a step later, so that the click lands
well between two keys. The first action is " OK ".

What is written, a line each (the program's own account, heard on the
accessibility bus, except for the first four):
    keys KEYS                 the key string in the edit box
    tone 100|50               the tone length checked at the start
    repeat on|off             the repeat box at the start
    sounds on|off             "Sonidos     " at the start
    ok                        " OK " took effect (the clear button became "Stop")
    step N                    the player started the key at position N
    tone 100|50               a tone length was checked
    repeat on|off             the repeat box changed
    click K                   the button of key K added K to the key string
    stop                      "Stop" took effect (the button became "Reset")
Each action must take effect within a second, or the driver fails.
"""
import sys
import time

import pyatspi

import atspi_window

# Key buttons named by a word rather than by their key.
KEY_NAMES = {"asterisco": "*", "almohadilla": "#"}
# How long after a step's key the click comes, in parts of the step. Early, so that a
# slow machine still handles it before the next key; late enough that a key button's
# tone, placed as soon as possible, comes after the key's own clip, which sounds a lead
# (30 ms) after its step.
INTO_THE_STEP = 0.35
TAKE_EFFECT_S = 1.0


class Session:
    """What the program did, as heard on the bus, and what the driver waits for."""

    def __init__(self):
        self.log = []
        self.steps = 0
        self.step_ms = 200
        self.stepped_at = time.monotonic()
        self.ended = False
        self.clicked_key = None  # the key button clicked, until the key string grows
        self.stopping = False    # "Stop" clicked, until the button reads "Reset"

    def write(self, line):
        self.log.append(line)
        print(line, flush=True)

    def heard(self, event):
        role, name = event.source.getRoleName(), event.source.name
        if event.type.startswith("object:text-changed:insert"):
            if name == "Posición" and event.any_data != "0":
                self.steps += 1
                self.stepped_at = time.monotonic()
                self.write(f"step {event.any_data}")
            elif name == "Longitud" and self.clicked_key:
                self.write(f"click {self.clicked_key}")
                self.clicked_key = None
        elif event.type.startswith("object:state-changed:checked"):
            if role == "radio button" and event.detail1 == 1:
                ms = name.split()[0]
                self.step_ms = 2 * int(ms)
                self.write(f"tone {ms}")
            elif name == "Repetir":
                self.write(f"repeat {'on' if event.detail1 else 'off'}")
        elif event.type.startswith("object:property-change:accessible-name") and \
                role == "push button":
            if name == "Stop":
                self.write("ok")
            elif name == "Reset":
                self.ended = True
                if self.stopping:
                    self.write("stop")


def listen(done, seconds):
    """Takes each event as it comes, so that a key's start is timed to the millisecond."""
    return atspi_window.pump(done, seconds, pause=0.001)


def checked(node):
    return "on" if node.getState().contains(pyatspi.STATE_CHECKED) else "off"


def main():
    app = atspi_window.application(int(sys.argv[1]))
    keys = sys.argv[2]
    actions = [a.split("|") for a in sys.argv[3:]]
    session = Session()

    edit = atspi_window.find(app, "text", "Secuencia")
    if atspi_window.text_of(edit) != keys:
        sys.exit(f"FAIL: the edit box holds {atspi_window.text_of(edit)!r}, not {keys!r}")
    long_tones = atspi_window.find(app, "radio button", "100 ms").getState().contains(
        pyatspi.STATE_CHECKED)
    session.step_ms = 200 if long_tones else 100
    session.write(f"keys {keys}")
    session.write(f"tone {100 if long_tones else 50}")
    session.write(f"repeat {checked(atspi_window.find(app, 'check box', 'Repetir'))}")
    session.write(f"sounds {checked(atspi_window.find(app, 'check box', 'Sonidos'))}")

    pyatspi.Registry.registerEventListener(session.heard, "object:text-changed:insert",
                                           "object:state-changed:checked",
                                           "object:property-change:accessible-name")

    for step, role, name in actions:
        target = atspi_window.find(app, role, name)
        place = atspi_window.centre(target)
        if not listen(lambda: session.steps >= int(step) or session.ended, 60):
            sys.exit(f"FAIL: the program never reached step {step}")
        if session.ended:
            sys.exit(f"FAIL: the pass ended before step {step}")
        if int(step) > 0:
            wait = session.stepped_at + INTO_THE_STEP * session.step_ms / 1000 - time.monotonic()
            time.sleep(max(0, wait))
        before = len(session.log)
        if role == "push button" and name.startswith("Tecla "):
            session.clicked_key = KEY_NAMES.get(name[len("Tecla "):], name[len("Tecla "):])
        session.stopping = name == "Stop"
        atspi_window.click_at(place)
        took = listen(lambda: any(not line.startswith("step") for line in session.log[before:]),
                      TAKE_EFFECT_S)
        if not took:
            sys.exit(f"FAIL: the click on {role} {name!r} after step {step} took no effect")

    # The last action stops or the pass ends by itself: the player must end.
    if not listen(lambda: session.ended, 60):
        sys.exit("FAIL: the player did not stop")
    listen(lambda: False, 0.2)


if __name__ == "__main__":
    main()
