"""Usage: screen_reader.py PID

Reads and works the running window from the accessibility bus, as a screen reader
does: the role and name of every control in order, key buttons pressed through their
actions, " OK " pressed through its action, the counters and the clear button heard
as the player changes them, and the box's selection made and removed heard once each.
"""
import sys

import pyatspi

import atspi_window

KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "asterisco", "0", "almohadilla",
        "A", "B", "C", "D"]

# Role and name of every object a reader meets, in order; unnamed fillers (the window's
# client area, the blank spacer) left out.
CONTROLS = (
    [("frame", "Quimbel   "),
     ("panel", "Secuencia de teclas"), ("text", "Secuencia"),
     ("panel", "Teclado")]
    + [("push button", "Tecla " + key) for key in KEYS]
    + [("panel", "Opciones"), ("check box", "Sonidos"), ("check box", "Repetir"),
       ("panel", "Control"), ("push button", "OK"), ("push button", "Borra"),
       ("panel", "Tiempos"), ("label", "Posición"), ("label", "Longitud"),
       ("panel", "Duración"), ("radio button", "50 ms"), ("radio button", "100 ms"),
       ("menu bar", ""), ("menu item", "Web ")])


def fail(message, app):
    sys.exit(f"FAIL: {message}\n{atspi_window.tree(app)}")


def press(node, action="Press"):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index(action))


def main():
    app = atspi_window.application(int(sys.argv[1]))
    print(atspi_window.tree(app))

    met = [(n.getRoleName(), n.name) for _, n in atspi_window.walk(app)][1:]
    if [c for c in met if c != ("filler", "")] != CONTROLS:
        fail(f"controls {met}", app)
    blank = [name for _, name in met if name and not name.strip()]
    if blank:
        fail(f"objects named by blanks only: {blank!r}", app)

    edit = atspi_window.find(app, "text", "Secuencia")
    position = atspi_window.find(app, "label", "Posición")
    length = atspi_window.find(app, "label", "Longitud")
    clear = atspi_window.find(app, "push button", "Borra")
    for counter in (position, length):
        if atspi_window.text_of(counter) != "0":
            fail(f"{counter.name} reads {atspi_window.text_of(counter)!r} at start", app)

    # What a reader hears: each number inserted into a counter, each new button name.
    heard = {"Posición": [], "Longitud": [], "button": []}

    def listen(event):
        if event.type.startswith("object:text-changed:insert") and event.source.name in heard:
            heard[event.source.name].append(event.any_data)
        elif event.type.startswith("object:property-change:accessible-name") and \
                event.source.getRoleName() == "push button":
            heard["button"].append(event.source.name)

    pyatspi.Registry.registerEventListener(listen, "object:text-changed:insert",
                                           "object:property-change:accessible-name")

    for key in ("1", "almohadilla", "A"):
        press(atspi_window.find(app, "push button", "Tecla " + key))
    if not atspi_window.pump(lambda: atspi_window.text_of(edit) == "1#A", 5):
        fail(f"the keys pressed by action gave {atspi_window.text_of(edit)!r}, wanted '1#A'", app)
    if not atspi_window.pump(lambda: heard["Longitud"] == ["1", "2", "3"], 5):
        fail(f"length heard as {heard['Longitud']}, wanted 1, 2, 3", app)
    if atspi_window.text_of(length) != "3":
        fail(f"length reads {atspi_window.text_of(length)!r}, wanted '3'", app)

    press(atspi_window.find(app, "push button", "OK"))
    if not atspi_window.pump(lambda: heard["button"] == ["Stop", "Reset"], 10):
        fail(f"the clear button was named {heard['button']}, wanted Stop, then Reset", app)
    if not atspi_window.pump(lambda: heard["Posición"] == ["1", "2", "3", "0"], 5):
        fail(f"position heard as {heard['Posición']}, wanted 1, 2, 3, 0", app)
    if clear.name != "Reset" or atspi_window.text_of(position) != "0":
        fail(f"after the pass: button {clear.name!r}, position "
             f"{atspi_window.text_of(position)!r}", app)

    press(clear)
    if not atspi_window.pump(
            lambda: atspi_window.text_of(edit) == "" and heard["Longitud"][-1:] == ["0"], 5):
        fail(f"'Reset' left {atspi_window.text_of(edit)!r}, length heard {heard['Longitud']}",
             app)
    print("heard:", heard)

    # A selection made is told as one caret move and one selection change; a selection
    # removed, as a selection change.
    moves = []

    def listen_moves(event):
        if event.source.name == "Secuencia":
            moves.append(event.type.split(":")[1])

    pyatspi.Registry.registerEventListener(listen_moves, "object:text-caret-moved",
                                           "object:text-selection-changed")
    edit.queryEditableText().setTextContents("1234")
    edit.queryText().setCaretOffset(2)
    atspi_window.pump(lambda: False, 0.5)
    moves.clear()
    edit.queryText().setSelection(0, 0, 4)
    atspi_window.pump(lambda: False, 0.5)
    if moves != ["text-caret-moved", "text-selection-changed"]:
        fail(f"selecting all was told as {moves}", app)
    moves.clear()
    edit.queryText().removeSelection(0)
    atspi_window.pump(lambda: False, 0.5)
    if moves != ["text-selection-changed"]:
        fail(f"removing the selection was told as {moves}", app)


if __name__ == "__main__":
    main()
