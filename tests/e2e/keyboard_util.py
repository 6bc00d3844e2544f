"""Focus, caption clicks, combo state and screen crops for the keyboard and readout tests."""

import re
import subprocess
import time

import qvtest as q

# ImageMagick's own convert: another one earlier on PATH need not read PNG.
CONVERT = "/usr/bin/convert"

# The focus order that Tab walks.
FOCUS_ORDER = [q.组合框1, q.组合框2, q.按钮1, q.按钮2, q.按钮5]

NAMES = {
    q.组合框1: "组合框1", q.组合框2: "组合框2", q.按钮1: "按钮1", q.按钮2: "按钮2", q.按钮5: "按钮5",
    q.标签6: "标签6",
}


def name(control_id):
    if control_id is None:
        return "nothing"
    return NAMES.get(control_id, hex(control_id))


class Ended(AssertionError):
    """The program ended while a check still needed it."""


def ask(app, *args):
    """The inspector's answer about the running program; a clear failure once it has ended."""
    try:
        return app.inspect(*args)
    except q.WineError:
        if not app.running():
            raise Ended(f"quorvin has ended, exit code {app.exit_code():#x}") from None
        raise


def focused_control(app):
    """The control of the main window that has the keyboard focus, or None."""
    focus = ask(app, "focus")["focus"]
    return focus.get("id") if focus else None


def wait_focus(app, control_id, timeout=3.0):
    seen = []

    def arrived():
        seen.append(focused_control(app))
        return seen[-1] == control_id

    try:
        q.wait_until(arrived, timeout, 0.05, f"the focus on {name(control_id)}")
    except Ended:
        raise
    except AssertionError:
        raise AssertionError(f"the focus is on {name(seen[-1])}, expected {name(control_id)}") from None


def caption_point(dump):
    """A point in the middle of the main window's caption bar."""
    left, top, right, _ = dump["window"]
    _, client_top = dump["client_origin"]
    return (left + right) // 2, (top + client_top) // 2


def in_front(app):
    """The main window is the foreground window, active, and one of its controls has the focus."""
    state = ask(app, "focus")
    foreground, active, focus = state["foreground"], state["active"], state["focus"]
    return (foreground is not None and foreground["is_main"] and active is not None and active["is_main"]
            and focus is not None and "id" in focus)


def activate(app, timeout=5.0):
    """Brings the main window to the front with a caption click, as a person would.

    No click when it is in front already: a caption click on the active window enters the move
    loop, which takes the key presses that follow as moves of the window.
    """
    if in_front(app):
        return
    q.click(*caption_point(ask(app, "dump")))
    q.wait_until(lambda: in_front(app), timeout, 0.05, "the main window active, in front, with a focused control")


def combos(app):
    """{control id: {'selection', 'dropped', ...}} of both combo boxes, from one look."""
    return {c["id"]: c for c in ask(app, "dump")["controls"] if c["class"] == "ComboBox"}


def wait_combos(app, expected, timeout=3.0):
    """Waits until the combo boxes show the expected fields: {control id: {field: value}}."""
    seen = {}

    def matches():
        seen.update(combos(app))
        return all(seen[c][f] == v for c, fields in expected.items() for f, v in fields.items())

    try:
        q.wait_until(matches, timeout, 0.05, f"combo boxes {expected}")
    except Ended:
        raise
    except AssertionError:
        got = {name(c): {f: seen[c][f] for f in fields} for c, fields in expected.items()}
        want = {name(c): fields for c, fields in expected.items()}
        raise AssertionError(f"combo boxes show {got}, expected {want}") from None
    return seen


def crop(rect, path):
    """Saves the screen rectangle [left, top, right, bottom] (Windows coordinates) as a PNG."""
    left, top, right, bottom = rect
    x, y = q.to_x(left, top)
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{x}+{y}", "+repage",
                    str(path)], check=True, stdin=subprocess.DEVNULL, timeout=30)
    return path


class Pixels:
    """The RGB pixels of an image file, read as PPM."""

    def __init__(self, path):
        data = subprocess.run([CONVERT, str(path), "-depth", "8", "ppm:-"], check=True, capture_output=True,
                              timeout=30).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not match:
            raise ValueError(f"{path}: not readable as PPM")
        self.width, self.height = int(match[1]), int(match[2])
        raw = data[match.end():]
        if len(raw) < self.width * self.height * 3:
            raise ValueError(f"{path}: short pixel data")
        self.rows = [[tuple(raw[(y * self.width + x) * 3:(y * self.width + x) * 3 + 3]) for x in range(self.width)]
                     for y in range(self.height)]

    def at(self, x, y):
        """The pixel at (x, y); None outside the image."""
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.rows[y][x]
        return None

    def colours(self):
        return {c for row in self.rows for c in row}

    def where(self, colour):
        return {(x, y) for y, row in enumerate(self.rows) for x, c in enumerate(row) if c == colour}


def settle(seconds=0.3):
    """Lets Wine deliver input that has no effect to wait for."""
    time.sleep(seconds)
