"""What the hot-key tests share: another application to hold the focus, a click target on a known
clock, and checks of a click rhythm.

Times are milliseconds on our clock (`now`). The target stamps its records with its own clock; one
real click on the target at the start tells the difference between the two (`ClickRecord.calibrate`),
so a key press of ours and the clicks that follow it can be compared directly.
"""

import statistics
import time

import qvtest as qt

# Screen rectangles (left, top, width, height) inside the 800x600 desktop, clear of the centred
# program window (252, 216)-(547, 384) and of the other application at the top left corner.
TARGET_RECT = (560, 40, 200, 150)
SPOT = (660, 115)

PRESSES = ("LDOWN", "RDOWN")


def now():
    """Our clock in milliseconds; the target's timestamps run at the same rate."""
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000.0


def point_at(x, y):
    """Moves the X pointer to screen point (x, y). Without --sync, which waits forever when the
    pointer is already there; X delivers the motion before anything sent after it."""
    qt.xdotool("mousemove", *qt.to_x(x, y))


def click_at(x, y):
    """A real left click at screen point (x, y)."""
    qt.xdotool("mousemove", *qt.to_x(x, y), "click", 1)


def center(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class OtherApplication:
    """Wine's clock: an ordinary application that a person might be using while the program clicks."""

    CLASS = "CLClass"

    def __init__(self):
        answer = qt.inspect("start", r"C:\windows\system32\clock.exe")
        self.pid = answer["pid"]
        self.rect = qt.wait_until(self._window, 20, 0.1, "the clock window")

    def _window(self):
        for w in qt.inspect("windows"):
            if w["pid"] == self.pid and w["class"] == self.CLASS and w["visible"]:
                return w["window"]
        return None

    def activate(self):
        """A real click into the clock, which makes it the active application."""
        left, top, right, bottom = self.rect
        click_at((left + right) // 2, (top + bottom) // 2 + 10)

    def close(self):
        qt.inspect("kill", self.pid, check=False)


class ClickRecord:
    """The presses that reach a qvtarget window, on our clock."""

    def __init__(self, target):
        self.target = target
        self.offset = 0.0

    def calibrate(self, spot):
        """Clicks the target once for real and takes the difference between its clock and ours."""
        since = len(self.target.events())
        before = now()
        click_at(*spot)
        after = now()

        def arrived():
            hits = [e for e in self.target.events()[since:] if e[0] == "LDOWN"]
            return hits[0] if hits else None
        hit = qt.wait_until(arrived, 10, 0.01, "the calibration click on the target")
        # The press happened while xdotool ran; its middle is within a few milliseconds of it.
        self.offset = hit[1] - (before + after) / 2

    def presses(self, after=float("-inf"), kinds=PRESSES):
        """[(kind, time)] of the button presses recorded later than `after` (our clock)."""
        return [(e[0], e[1] - self.offset) for e in self.target.events()
                if e[0] in kinds and e[1] - self.offset > after]

    def times(self, after=float("-inf"), kinds=PRESSES, until=float("inf")):
        return [t for _, t in self.presses(after, kinds) if t <= until]

    def wait_presses(self, after, count, timeout, kinds=PRESSES):
        """Waits until `count` presses later than `after` are recorded; returns their times."""
        def enough():
            times = self.times(after, kinds)
            return times[:count] if len(times) >= count else None
        return qt.wait_until(enough, timeout, 0.01,
                             f"{count} presses ({'/'.join(kinds)}) after {after:.0f} ms; "
                             f"seen {self.describe(after)}")

    def wait_next(self, kinds=PRESSES, timeout=5.0):
        """Waits for the next press from now on and returns its time."""
        return self.wait_presses(now(), 1, timeout, kinds)[0]

    def describe(self, after=float("-inf")):
        return " ".join(f"{k}@{t:.0f}" for k, t in self.presses(after)) or "none"


def grid_residuals(times, period):
    """How far each press lies from one regular rhythm: press k at phase + k * period."""
    phase = statistics.median(t - k * period for k, t in enumerate(times))
    return [t - k * period - phase for k, t in enumerate(times)]


def gaps(times):
    return [round(b - a) for a, b in zip(times, times[1:])]
