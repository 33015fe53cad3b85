"""The program's window as a screen reader reads it from the accessibility bus.

Imported by the end-to-end tests written in Python (with scripts/lib on PYTHONPATH);
also run by the shell tests and window.sh:
    atspi_window.py PID text ROLE NAME   prints the text of that object
    atspi_window.py PID focused          prints the role and name of the focused object
    atspi_window.py PID tree             prints the whole tree
    atspi_window.py PID places           prints "role|name|x|y", the centre on the
                                         screen of every named object showing
    atspi_window.py PID place ROLE NAME  prints "X Y", the centre of that object on
                                         the screen
    atspi_window.py PID extents ROLE NAME
                                         prints "X Y WIDTH HEIGHT" of that object on
                                         the screen
    atspi_window.py PID selection ROLE NAME
                                         prints "CARET START END" of that text object,
                                         START and END equal when nothing is selected
    atspi_window.py PID checked ROLE NAME
                                         prints 1 when that object is checked, else 0
    atspi_window.py PID focus ROLE NAME  gives that object the keyboard focus
    atspi_window.py PID settext ROLE NAME COUNT TEXT
                                         sets that text object's text to COUNT times TEXT
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def application(pid, timeout=30):
    """The program with process id `pid`, once its window is on the bus."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit(f"FAIL: no application with process id {pid} on the accessibility bus")


def pump(done, seconds, pause=0.01):
    """Delivers the bus's events, `pause` apart, until done() holds or the time is up;
    returns done()."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not done() and time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(pause)
    return done()


def walk(node, depth=0):
    """Every object under `node` with its depth, in the order a reader meets them."""
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def text_of(node):
    """The object's text, or None when it has no text interface."""
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def find(app, role, name):
    """The one object of this role and name."""
    found = [n for _, n in walk(app) if n.getRoleName() == role and n.name == name]
    if len(found) != 1:
        sys.exit(f"FAIL: {len(found)} objects {role} {name!r}, wanted one\n{tree(app)}")
    return found[0]


def focused(app):
    found = [n for _, n in walk(app) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    return found[0] if found else None


def extents(node):
    """(x, y, width, height) of the object on the screen."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(node):
    """(x, y) on the screen where a user clicks the object: the middle of its extents."""
    x, y, width, height = extents(node)
    return x + width // 2, y + height // 2


def click_at(place):
    """Clicks the left button at `place` on the screen, as pointer.sh does for the shell."""
    subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "pointer.sh"),
                    str(place[0]), str(place[1]), "click"], check=True)


def selection(node):
    """(caret, start, end) of a text object; start == end == caret with no selection."""
    text = node.queryText()
    caret = text.caretOffset
    if text.getNSelections() == 0:
        return caret, caret, caret
    start, end = text.getSelection(0)
    return caret, start, end


def tree(app):
    lines = []
    for depth, node in walk(app):
        text = text_of(node)
        shown = "" if text is None else f" text={text!r}"
        lines.append(f"{'  ' * depth}{node.getRoleName()} {node.name!r}{shown}")
    return "\n".join(lines)


def places(app):
    lines = []
    for _, node in walk(app):
        if node.name and node.getState().contains(pyatspi.STATE_SHOWING):
            try:
                x, y = centre(node)
            except NotImplementedError:  # the application: no place of its own
                continue
            lines.append(f"{node.getRoleName()}|{node.name}|{x}|{y}")
    return "\n".join(lines)


def main(argv):
    app = application(int(argv[1]))
    if argv[2] == "text":
        print(text_of(find(app, argv[3], argv[4])))
    elif argv[2] == "focused":
        node = focused(app)
        print("none" if node is None else f"{node.getRoleName()} {node.name}")
    elif argv[2] == "tree":
        print(tree(app))
    elif argv[2] == "places":
        print(places(app))
    elif argv[2] == "place":
        print(*centre(find(app, argv[3], argv[4])))
    elif argv[2] == "extents":
        print(*extents(find(app, argv[3], argv[4])))
    elif argv[2] == "selection":
        print(*selection(find(app, argv[3], argv[4])))
    elif argv[2] == "checked":
        node = find(app, argv[3], argv[4])
        print(1 if node.getState().contains(pyatspi.STATE_CHECKED) else 0)
    elif argv[2] == "settext":
        node = find(app, argv[3], argv[4])
        node.queryEditableText().setTextContents(argv[6] * int(argv[5]))
    elif argv[2] == "focus":
        if not find(app, argv[3], argv[4]).queryComponent().grabFocus():
            sys.exit(f"FAIL: {argv[3]} {argv[4]!r} did not take the focus")


if __name__ == "__main__":
    main(sys.argv)
