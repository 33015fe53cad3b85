"""Drives the paste benchmark on a running program (paste_freeze.sh starts it): pastes
the clipboard into the key-string box with Ctrl+V, waits until the length counter shows
every code point, then after a pause presses " OK " and "Stop", and prints "name value"
lines: when each action was taken (wall clock), how long until the window showed it,
and the program's memory and CPU time at each point. " OK " on one key comes first,
for comparison.
Usage: paste_freeze.py PID CODE_POINTS ATSPI_WINDOW_DIR
"""
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[3])
import atspi_window  # noqa: E402


def proc_kb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    return ticks * 1000 // subprocess.os.sysconf("SC_CLK_TCK")


def click(place):
    subprocess.run(["xdotool", "mousemove", "--sync", *place, "click", "1"], check=True)


def centre(node):
    """Where a click hits the object, as xdotool's arguments; asked before the window
    has anything to be slow about."""
    x, y, width, height = atspi_window.extents(node)
    return str(x + width // 2), str(y + height // 2)


def wait_until(done, seconds=180):
    """Seconds from now until done() holds; a question the frozen window leaves
    unanswered is asked again."""
    start = time.time()
    while time.time() - start < seconds:
        try:
            if done():
                return time.time() - start
        except Exception:  # the bus gave up waiting for the window
            pass
        time.sleep(0.01)
    return float("nan")


def main():
    pid, code_points = int(sys.argv[1]), sys.argv[2]
    app = atspi_window.application(pid)
    edit = atspi_window.find(app, "text", "Secuencia")
    length = atspi_window.find(app, "label", "Longitud")
    position = atspi_window.find(app, "label", "Posición")
    ok = atspi_window.find(app, "push button", "OK")
    clear = atspi_window.find(app, "push button", "Borra")
    ok_place, clear_place, edit_place = centre(ok), centre(clear), centre(edit)
    # " OK " on one key first, to hear how soon a short string starts. Its second pass
    # is the one measured: the timers tick at the form's 75 ms until a pass sets the
    # tone length, so a session's first pass starts 50 ms sooner than any later one.
    click(edit_place)
    subprocess.run(["xdotool", "type", "1"], check=True)
    click(ok_place)
    wait_until(lambda: clear.name == "Reset", 10)
    click(ok_place)
    print(f"short_ok_clicked_at {time.time():.6f}")
    wait_until(lambda: clear.name == "Reset", 10)
    click(clear_place)
    wait_until(lambda: atspi_window.text_of(edit) == "", 10)
    click(edit_place)
    time.sleep(1)
    print(f"empty_rss_kb {proc_kb(pid, 'VmRSS')}")
    cpu = cpu_ms(pid)
    print(f"paste_at {time.time():.6f}")
    subprocess.run(["xdotool", "key", "ctrl+v"], check=True)
    shown = wait_until(lambda: atspi_window.text_of(length) == code_points)
    print(f"paste_shown_ms {shown * 1000:.0f}", flush=True)
    time.sleep(3)
    print(f"paste_settled_at {time.time():.6f}")
    print(f"paste_cpu_ms {cpu_ms(pid) - cpu}")
    print(f"pasted_rss_kb {proc_kb(pid, 'VmRSS')}")
    print(f"pasted_hwm_kb {proc_kb(pid, 'VmHWM')}")
    cpu = cpu_ms(pid)
    print(f"ok_at {time.time():.6f}")
    click(ok_place)
    print(f"ok_clicked_at {time.time():.6f}")
    print(f"ok_first_key_ms {wait_until(lambda: atspi_window.text_of(position) == '1') * 1000:.0f}")
    time.sleep(1)
    stop_at = time.time()
    click(clear_place)
    print(f"stop_taken_ms {wait_until(lambda: clear.name == 'Reset') * 1000:.0f}")
    print(f"stop_at {stop_at:.6f}")
    print(f"ok_cpu_ms {cpu_ms(pid) - cpu}")
    print(f"end_at {time.time():.6f}")


if __name__ == "__main__":
    main()
