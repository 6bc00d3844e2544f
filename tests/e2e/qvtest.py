"""Helpers for the end-to-end tests: Wine programs, the inspector, X input, screenshots.

The tests run inside the environment of scripts/test.sh (own Xvfb, Wine prefix, wineserver and
one Wine desktop) and get their paths from the environment that tests/CMakeLists.txt sets:

    QV_EXE                    the quorvin.exe under test (the i686 or the x86-64 build)
    QV_EXE_X64, QV_EXE_I686   quorvin.exe of both builds
    QV_INSPECT, QV_TARGET, QV_FATAL_PROBE   helper programs (tests/tools)
    QV_WINE                   Wine's 64-bit loader
    QV_OUTPUT_DIR             where screenshots and recordings go
    QV_DESKTOP_X, QV_DESKTOP_Y   where the Wine desktop stands on the X screen (0, 0)

Windows screen coordinates plus the desktop offset are X root coordinates.
"""

import atexit
import json
import os
import re
import select
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

WINE = os.environ.get("QV_WINE") or "/usr/lib/wine/wine64"
EXE = os.environ.get("QV_EXE") or os.environ.get("QV_EXE_X64", "")
EXE_I686 = os.environ.get("QV_EXE_I686", "")
INSPECT = os.environ.get("QV_INSPECT", "")
TARGET = os.environ.get("QV_TARGET", "")
FATAL_PROBE = os.environ.get("QV_FATAL_PROBE", "")
OUTPUT_DIR = Path(os.environ.get("QV_OUTPUT_DIR") or tempfile.gettempdir())
DESKTOP_X = int(os.environ.get("QV_DESKTOP_X", "0"))
DESKTOP_Y = int(os.environ.get("QV_DESKTOP_Y", "0"))

MAIN_CLASS = "QuorvinMainWindow"
CAPTION = "Quorvin鼠标点击器v1.0"

# Control numbers (also their control ids).
标签4 = 0x1601004B
时钟1 = 0x16010045
标签3 = 0x16010044
标签7 = 0x16010025
分组框6 = 0x16010024
鼠标位置时钟 = 0x16010022
标签6 = 0x16010021
按钮5 = 0x1601001F
按钮2 = 0x16010014
按钮1 = 0x16010013
组合框2 = 0x16010012
组合框1 = 0x16010010
分组框4 = 0x1601000C
分组框3 = 0x1601000B
分组框1 = 0x16010002

DESTROY_REQUEST = 0x8065
LABEL_NOTIFY = 0x8075
HOTKEY_F7 = 33001
HOTKEY_F8 = 33002

WM_CLOSE = 0x0010
WM_QUERYENDSESSION = 0x0011
WM_SYSCOMMAND = 0x0112
SC_MAXIMIZE = 0xF030
BM_CLICK = 0x00F5


class WineError(AssertionError):
    pass


def wait_until(predicate, timeout=10.0, interval=0.05, message="condition"):
    """Calls predicate until it returns something true; returns that or fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:.1f} s waiting for {message}")
        time.sleep(interval)


def _spawn(args, cwd=None):
    """Starts a Wine program with output to files, never to a pipe that a Wine service could keep open."""
    out = tempfile.TemporaryFile()
    err = tempfile.TemporaryFile()
    proc = subprocess.Popen([WINE, *map(str, args)], stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                            cwd=cwd, start_new_session=True)
    proc.qv_out, proc.qv_err = out, err
    return proc


def _read(f):
    f.seek(0)
    return f.read().decode("utf-8", "replace")


def wine(*args, timeout=30.0, cwd=None, check=True):
    """Runs a Wine program to its end; returns (low 8 bits of the exit code, stdout, stderr)."""
    proc = _spawn(args, cwd)
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise WineError(f"{args} did not finish within {timeout} s")
    out, err = _read(proc.qv_out), _read(proc.qv_err)
    if check and proc.returncode != 0:
        raise WineError(f"{args} exited with {proc.returncode}: {out} {err}")
    return proc.returncode, out, err


class Inspector:
    """One long-lived `qvinspect serve`: a query costs a pipe round trip, not a Wine process start."""

    def __init__(self):
        self.proc = None
        self.buffer = b""

    def _start(self):
        self.proc = subprocess.Popen([WINE, INSPECT, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.buffer = b""

    def stop(self):
        if self.proc is not None:
            try:
                self.proc.stdin.close()
                self.proc.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
            self.proc = None

    def _line(self, deadline):
        while b"\n" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.proc.stdout], [], [], remaining)[0]:
                raise TimeoutError
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise EOFError
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace").rstrip("\r")

    def ask(self, args, timeout):
        """Returns (exit status, answer lines) of one qvinspect command."""
        if self.proc is None or self.proc.poll() is not None:
            self._start()
        deadline = time.monotonic() + timeout
        try:
            self.proc.stdin.write(("\t".join(map(str, args)) + "\n").encode("utf-8"))
            self.proc.stdin.flush()
            lines = []
            while True:
                line = self._line(deadline)
                if line.startswith("#"):
                    return int(line[1:]), lines
                if line.strip():
                    lines.append(line)
        except (TimeoutError, EOFError, OSError) as error:
            # A half-answered query would confuse the next one: start afresh.
            self.proc.kill()
            self.proc.wait()
            self.proc = None
            raise WineError(f"qvinspect {args}: no answer within {timeout} s ({type(error).__name__})") from None


INSPECTOR = Inspector()
atexit.register(INSPECTOR.stop)


def inspect(*args, timeout=30.0, check=True):
    """Asks the inspector and returns its (last) JSON answer."""
    code, lines = INSPECTOR.ask(args, timeout)
    if not lines:
        raise WineError(f"qvinspect {args}: no answer (exit {code})")
    answer = json.loads(lines[-1])
    if check and code != 0:
        raise WineError(f"qvinspect {args}: {answer}")
    return answer


class Process:
    """A Windows program started through `qvinspect run`, which reports its full 32-bit exit code."""

    def __init__(self, exe, *args, cwd=None, unix_cwd=None):
        run = ["run"] + (["--cwd", cwd] if cwd else []) + [exe, *args]
        self.proc = _spawn([INSPECT, *run], cwd=unix_cwd)
        self.pid = wait_until(self._started_pid, 20, message=f"{exe} to start")
        self._exit = None

    def _lines(self):
        return [json.loads(line) for line in _read(self.proc.qv_out).splitlines() if line.strip()]

    def _started_pid(self):
        lines = self._lines()
        if lines and "error" in lines[0]:
            raise WineError(f"could not start: {lines[0]}")
        if lines:
            return lines[0]["pid"]
        if self.proc.poll() is not None:
            raise WineError(f"qvinspect run ended early: {_read(self.proc.qv_err)}")
        return None

    def running(self):
        return self.proc.poll() is None

    def exit_code(self, timeout=20.0):
        """The program's exit code as an unsigned 32-bit number."""
        if self._exit is None:
            try:
                self.proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                raise AssertionError(f"process {self.pid} still running after {timeout} s") from None
            last = self._lines()[-1]
            self._exit = int(last["exit_code"], 16)
        return self._exit

    def kill(self):
        if self.running():
            inspect("kill", self.pid, check=False)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()


class Quorvin(Process):
    """quorvin.exe under Wine with helpers that address its main window."""

    def __init__(self, *args, exe=None, cwd=None, unix_cwd=None):
        super().__init__(exe or EXE, *args, cwd=cwd, unix_cwd=unix_cwd)

    def inspect(self, *args, **kw):
        return inspect("--pid", self.pid, *args, **kw)

    def wait_window(self, timeout=20.0):
        """Waits until the main window is visible; returns the dump."""
        found = inspect("--pid", self.pid, "--wait", int(timeout * 1000), "--visible", "find", check=False,
                        timeout=timeout + 10)
        if "error" in found:
            if not self.running():
                raise WineError(f"quorvin ended early with exit code {self.exit_code():#x}")
            raise AssertionError(f"the main window did not show within {timeout} s")
        return self.dump()

    def dump(self):
        return self.inspect("dump")

    def control(self, control_id, dump=None):
        dump = dump or self.dump()
        for c in dump["controls"]:
            if c["id"] == control_id:
                return c
        raise AssertionError(f"control {control_id:#x} not found")

    def focus(self):
        return self.inspect("focus")

    def send(self, target, msg, wparam=0, lparam=0):
        return self.inspect("send", _target(target), msg, wparam, lparam)

    def post(self, target, msg, wparam=0, lparam=0):
        return self.inspect("post", _target(target), msg, wparam, lparam)

    def close(self):
        """Closes the window as the close box does and returns the exit code."""
        if self.running():
            self.post("main", WM_CLOSE)
        return self.exit_code()

    def close_expecting_success(self):
        """Closes the window (killing the process if that fails) and raises unless the exit code was 0."""
        try:
            code = self.close()
        finally:
            self.kill()
        if code != 0:
            raise AssertionError(f"quorvin ended with exit code {code:#x}")


def _target(target):
    return target if isinstance(target, str) else hex(target)


# --- X input ---------------------------------------------------------------------------------

def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, stdin=subprocess.DEVNULL, timeout=30)


def to_x(x, y):
    return x + DESKTOP_X, y + DESKTOP_Y


def pointer():
    """Where the X pointer is, in Windows screen coordinates."""
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], check=True, capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, timeout=30).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]) - DESKTOP_X, int(values["Y"]) - DESKTOP_Y


def mouse_move(x, y):
    """Moves the X pointer to Windows screen coordinates (x, y)."""
    # --sync waits for the pointer to arrive, which never happens when it is there already.
    if pointer() != (x, y):
        xdotool("mousemove", "--sync", *to_x(x, y))


# Wine makes a second press within this time and a few pixels of the first a double click.
DOUBLE_CLICK_SECONDS = 0.5
DOUBLE_CLICK_PIXELS = 4
_last_click = {"at": (None, None), "time": -1.0}


def click(x, y, button=1, repeat=1):
    """Clicks at (x, y); a single click never becomes half of a double click with the previous one."""
    last_x, last_y = _last_click["at"]
    if last_x is not None and abs(last_x - x) <= DOUBLE_CLICK_PIXELS and abs(last_y - y) <= DOUBLE_CLICK_PIXELS:
        # The condition is the double-click time itself having passed.
        remaining = _last_click["time"] + DOUBLE_CLICK_SECONDS + 0.1 - time.monotonic()
        if remaining > 0:
            time.sleep(remaining)
    mouse_move(x, y)
    xdotool("click", "--repeat", repeat, "--delay", 80, button)
    _last_click.update(at=(x, y), time=time.monotonic())


def drag(x0, y0, x1, y1, button=1, steps=8):
    """Presses at (x0, y0), moves in steps to (x1, y1) and releases there."""
    mouse_move(x0, y0)
    xdotool("mousedown", button)
    time.sleep(0.1)
    for i in range(1, steps + 1):
        mouse_move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.03)
    time.sleep(0.1)
    xdotool("mouseup", button)


def key(*names):
    """Presses keys (xdotool names, e.g. F7, alt+F4). The pointer must be over the Wine desktop."""
    xdotool("key", "--delay", 60, *names)


def key_down(name):
    xdotool("keydown", name)


def key_up(name):
    xdotool("keyup", name)


def pointer_into_desktop(x=400, y=20):
    """Keyboard input follows the pointer without a window manager: keep it inside the desktop."""
    mouse_move(x, y)


def restart_desktop_keeper():
    """Brings the Wine desktop back after something (wineboot -e) ended every program on it."""
    keeper = os.environ.get("QV_DESKTOP_KEEPER")
    if not keeper:
        return
    subprocess.Popen([WINE, keeper], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True)

    def desktop_shown():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Default - Wine desktop$"],
                               capture_output=True, stdin=subprocess.DEVNULL, timeout=30)
        return found.returncode == 0
    wait_until(desktop_shown, 20, 0.1, "the Wine desktop")


# --- screenshots -----------------------------------------------------------------------------

def screenshot(name):
    """Saves the whole X screen as QV_OUTPUT_DIR/<name>.png and returns the path."""
    OUTPUT_DIR.mkdir(parents=True, exist_ok=True)
    path = OUTPUT_DIR / f"{name}.png"
    subprocess.run(["import", "-window", "root", str(path)], check=True, stdin=subprocess.DEVNULL, timeout=30)
    return path


class Image:
    """Pixels of a screenshot (read through ImageMagick as PPM)."""

    def __init__(self, path):
        data = subprocess.run(["/usr/bin/convert", str(path), "-depth", "8", "ppm:-"], check=True,
                              capture_output=True, timeout=30).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not match:
            raise ValueError("unexpected image format")
        self.width, self.height = int(match[1]), int(match[2])
        self.pixels = data[match.end():]

    def pixel(self, x, y):
        """Pixel at Windows screen coordinates."""
        x, y = to_x(x, y)
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def region(self, left, top, right, bottom):
        return [self.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]


# --- click target ----------------------------------------------------------------------------

class ClickTarget:
    """qvtarget: a window at (x, y, w, h) that records the mouse button messages it receives."""

    def __init__(self, x, y, w, h, seconds=60, name="target"):
        OUTPUT_DIR.mkdir(parents=True, exist_ok=True)
        self.path = OUTPUT_DIR / f"{name}-{os.getpid()}-{time.monotonic_ns()}.txt"
        self.path.write_text("")
        self.proc = _spawn([TARGET, x, y, w, h, _windows_path(self.path), seconds])
        wait_until(lambda: self._lines() and self._lines()[0].startswith("ready"), 20, message="qvtarget to start")

    def _lines(self):
        return self.path.read_text().splitlines()

    def events(self):
        """[(kind, milliseconds, x, y)] recorded so far."""
        events = []
        for line in self._lines():
            parts = line.split()
            if len(parts) == 4:
                events.append((parts[0], float(parts[1]), int(parts[2]), int(parts[3])))
        return events

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def windows_path(path):
    """The Windows form (drive Z:) of a Unix path."""
    return _windows_path(path)


# --- running a test file ---------------------------------------------------------------------

def require_environment(*names):
    missing = [n for n in names if not os.environ.get(n)]
    if missing:
        sys.exit(f"missing environment: {', '.join(missing)} (run through scripts/test.sh or ctest)")


LEFTOVER_CLASSES = {MAIN_CLASS, "QvClickTarget", "#32770"}


def end_leftovers(context):
    """Ends test programs still on the desktop, so that each test file starts from an empty one."""
    try:
        windows = inspect("windows")
    except WineError:
        return
    pids = {w["pid"] for w in windows if w["class"] in LEFTOVER_CLASSES and w["visible"]}
    for pid in sorted(pids):
        names = sorted({w["class"] for w in windows if w["pid"] == pid and w["visible"]})
        print(f"note: ending process {pid} ({', '.join(names)}) left {context}", file=sys.stderr)
        inspect("kill", pid, check=False)


def main():
    """Runs the test file's cases and closes with one summary line."""
    require_environment("QV_EXE", "QV_INSPECT", "DISPLAY", "WINEPREFIX")
    module = sys.modules["__main__"]
    name = Path(module.__file__).stem
    end_leftovers("by an earlier test file")
    suite = unittest.defaultTestLoader.loadTestsFromModule(module)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    end_leftovers(f"by {name}")
    # A test with failing subtests counts once; a failing setUpClass counts as one failure.
    failed_ids = {getattr(test, "test_case", test).id()
                  for test, _ in result.failures + result.errors} | {t.id() for t in result.unexpectedSuccesses}
    failed, skipped = len(failed_ids), len(result.skipped)
    passed = max(0, result.testsRun - skipped - failed)
    print(f"{name}: {passed} passed, {failed} failed, {skipped} skipped")
    sys.exit(0 if result.wasSuccessful() else 1)
