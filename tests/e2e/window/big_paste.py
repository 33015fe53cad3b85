"""Usage: big_paste.py PID UTF16 CODE_POINTS

Types "12" into the key-string box, puts the caret between the two and pastes the
clipboard (UTF16 units, CODE_POINTS code points) with Ctrl+V, as a user does; reads the
box as a screen reader does. The paste is told once, as what it inserted where; the
counter shows every code point; the text, caret and selection hold the paste whole;
Ctrl+Z undoes it and Ctrl+Z again brings it back. A middle click pastes the selection
where it is released; a key pressed right after Ctrl+V lands after the paste.
"""
import subprocess
import sys

import pyatspi

import atspi_window


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def main():
    pid, units, points = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    app = atspi_window.application(pid)
    edit = atspi_window.find(app, "text", "Secuencia")
    length = atspi_window.find(app, "label", "Longitud")
    failures = []

    def check(ok, message):
        if not ok:
            failures.append(message)
            print(f"FAIL: {message}", file=sys.stderr)
        return ok

    def settled(done, what, seconds=60):
        return check(atspi_window.pump(done, seconds), what)

    atspi_window.click_at(atspi_window.centre(edit))
    subprocess.run(["xdotool", "type", "--delay", "30", "12"], check=True)
    # The middle button pastes the other program's selection where it is released: here
    # after "12". Undone, it leaves "12" for the rest.
    subprocess.run(["xdotool", "click", "2"], check=True)
    settled(lambda: atspi_window.text_of(length) == str(points + 2),
            f"the counter after a middle click: {atspi_window.text_of(length)}, wanted {points + 2}")
    text = edit.queryText()
    check(text.getText(0, 2) == "12", f"the middle click pasted before {text.getText(0, 2)!r}")
    keys("ctrl+z")
    keys("Left")
    if not settled(lambda: atspi_window.selection(edit) == (1, 1, 1) and
                   atspi_window.text_of(edit) == "12", "typing 12 and Left"):
        sys.exit(1)

    heard = []

    def listen(event):
        if event.source.name == "Secuencia":
            heard.append((event.type, event.detail1, event.detail2))

    pyatspi.Registry.registerEventListener(listen, "object:text-changed")
    keys("ctrl+v")
    settled(lambda: atspi_window.text_of(length) == str(points + 2),
            f"the counter after the paste: {atspi_window.text_of(length)}, wanted {points + 2}")
    atspi_window.pump(lambda: False, 1)  # whatever else the box tells
    # Told as what went in, where: a reader speaks the paste, not the whole text again.
    check(heard == [("object:text-changed:insert", 1, units)],
          f"the paste was told as {heard}, wanted one insert of {units} at 1")

    count = text.characterCount
    check(count == units + 2, f"{count} characters in the box, wanted {units + 2}")
    check(text.getText(0, 1) == "1" and text.getText(count - 1, count) == "2",
          f"the paste landed off the caret: {text.getText(0, 1)!r} ... "
          f"{text.getText(count - 1, count)!r}")
    check(atspi_window.selection(edit) == (units + 1,) * 3,
          f"caret and selection {atspi_window.selection(edit)}, wanted the caret after the paste")

    keys("ctrl+z")
    settled(lambda: atspi_window.text_of(edit) == "12", "Ctrl+Z left the paste")
    check(atspi_window.text_of(length) == "2", f"the counter after Ctrl+Z: {atspi_window.text_of(length)}")
    check(atspi_window.selection(edit) == (1, 1, 1), f"Ctrl+Z put the caret at {atspi_window.selection(edit)}")
    keys("ctrl+z")
    settled(lambda: atspi_window.text_of(length) == str(points + 2), "Ctrl+Z again left out the paste")

    # Selecting the whole long text from the keyboard, then the caret at its end.
    keys("Home", "shift+End")
    settled(lambda: atspi_window.selection(edit) == (units + 2, 0, units + 2),
            f"Home, Shift+End selected {atspi_window.selection(edit)}")
    keys("End")
    settled(lambda: atspi_window.selection(edit) == (units + 2,) * 3,
            f"End left {atspi_window.selection(edit)}")

    # A key pressed right after Ctrl+V lands after the paste, however long it takes.
    keys("ctrl+a", "ctrl+v", "7")
    settled(lambda: atspi_window.text_of(length) == str(points + 1),
            f"the counter after Ctrl+A, Ctrl+V, 7: {atspi_window.text_of(length)}")
    count = text.characterCount
    check(text.getText(count - 1, count) == "7" and text.getText(0, 1) == "1",
          f"7 after the paste went elsewhere: {text.getText(0, 1)!r} ... "
          f"{text.getText(count - 1, count)!r}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
