"""Process figures of a running Quorvin as Wine reports them (qvprobe), and the soak that watches them
while the program clicks at 1 ms with its readout running. Shared by tests/e2e/test_soak.py and the
benchmark (bench/bench.py)."""

import json
import os
import re
import time

from .clock import now_ms
from .env import tool, wine
from .geometry import center
from .inspector import CONSTANTS, Quorvin
from .target import LOWER_LEFT, ClickTarget
from .xinput import click, key_timed, mouse_move

# Clicks land here: left of and below the program window, inside the 800x600 Wine desktop.
TARGET_AREA = LOWER_LEFT
TARGET_SPOT = center(LOWER_LEFT.rect)
# How long the click rate is taken for once the driven readout ticks are over.
CLICK_RATE_SECONDS = 3.0


def probe(*args, timeout=60.0, name="qvprobe"):
    """Runs qvprobe (or another helper of the same kind) and returns its JSON lines."""
    _, out, err = wine(tool(name), *args, timeout=timeout, check=False)
    lines = [json.loads(line) for line in out.splitlines() if line.strip().startswith("{")]
    if not lines:
        raise RuntimeError(f"{name} {args}: no answer: {err[-500:]}")
    return lines


class GdiTrace:
    """Live GDI object count of a process, read from Wine's gdi debug channel.

    GetGuiResources is a stub in Wine 8 (ERROR_CALL_NOT_IMPLEMENTED), but with WINEDEBUG=trace+gdi
    Wine logs every GDI handle it allocates or frees together with the process's running count of
    them ("allocated NTGDI_OBJ_BRUSH 0x... 152/65536"). The log is the program's standard error.
    """

    LINE = re.compile(rb"^([0-9a-f]+):trace:gdi:(?:alloc|free)_gdi_handle \S+ \S+ \S+ (\d+)/\d+", re.M)

    def __init__(self, stream):
        self.fd = stream.fileno()

    def size(self):
        return os.fstat(self.fd).st_size

    def counts(self, start, end, thread):
        # pread leaves the writer's file offset alone.
        data = os.pread(self.fd, end - start, start)
        return [int(m[2]) for m in self.LINE.finditer(data) if int(m[1], 16) == thread]

    def settled(self, thread, window_s=1.0):
        """Objects alive while no paint is under way: the lowest count logged during window_s."""
        start = self.size()
        time.sleep(window_s)
        counts = self.counts(start, self.size(), thread)
        if not counts:
            # Nothing painted in that time: the last count logged still holds.
            counts = self.counts(0, self.size(), thread)[-1:]
        return min(counts) if counts else None


def figures(app, trace=None):
    """Process figures as Wine reports them (see qvprobe.cpp); GDI from the trace when given."""
    stats = probe("stats", app.pid)[0]
    result = {
        "private_bytes": stats.get("committed_private_bytes"),
        "resident_private_bytes": stats.get("pagefile_bytes"),
        "private_usage_field": stats.get("private_bytes"),
        "working_set_bytes": stats.get("working_set_bytes"),
        "handles": stats.get("handles_listed"),
        "handle_count_api": stats.get("handles"),
        "user_windows": stats.get("windows"),
        "gui_resources_error": stats.get("gdi_error"),
        "cpu_ms": stats.get("kernel_ms", 0) + stats.get("user_ms", 0),
        "ui_thread": stats.get("ui_thread"),
    }
    if trace is not None and stats.get("ui_thread"):
        result["gdi"] = trace.settled(stats["ui_thread"])
    return result


def start_traced_quorvin():
    """quorvin.exe with the gdi trace on; returns (app, GdiTrace)."""
    saved = os.environ.get("WINEDEBUG")
    os.environ["WINEDEBUG"] = "-all,trace+gdi"
    try:
        app = Quorvin()
    finally:
        if saved is None:
            os.environ.pop("WINEDEBUG", None)
        else:
            os.environ["WINEDEBUG"] = saved
    return app, GdiTrace(app.proc.qv_err)


def stop_clicking(target, spot=TARGET_SPOT):
    """F8, then waits until no click has come for a while."""
    mouse_move(*spot)
    key_timed("F8")
    target.wait_quiet(0.3, timeout=30)


def click_exit_button(app):
    """A real click on 按钮5; returns the program's full exit code."""
    click(*center(app.control(CONSTANTS.controls["按钮5"])["screen"]))
    return app.exit_code()


def readout_ticks(app, seconds, count=0, max_seconds=None):
    """Keeps the readout at work for `seconds` and until it has ticked `count` times (at most
    `max_seconds`): its timer's tick, sent from another process as fast as the program takes it, on
    top of the ten a second it has anyway. Returns qvprobe's answer (answered, failures, ms)."""
    control = CONSTANTS.controls["鼠标位置时钟"]
    max_seconds = max_seconds or seconds
    return probe("ticks", app.pid, control, int(seconds * 1000), int(count), int(max_seconds * 1000),
                 timeout=max_seconds + 60)[0]


def soak(seconds, warmup_s=5.0, name="soak", readout_ticks_at_least=None, max_seconds=120.0):
    """Clicking at 1 ms onto a target with the readout running; process figures before and after.

    With readout_ticks_at_least, the readout ticks as fast as the program takes its ticks during the
    warm-up and the soak, and the soak lasts until it has ticked that often (at most max_seconds), so
    that whatever one tick keeps adds up thousands of times; the click rate is then taken over the
    CLICK_RATE_SECONDS that follow. Returns the figures after start-up,
    before and after the soak, the WM_NULL round trips at the end, the click count, the readout ticks
    driven and the exit code of a real click on the exit button.
    """
    drive_readout = readout_ticks_at_least is not None
    app, trace = start_traced_quorvin()
    target = None
    try:
        app.wait_window()
        time.sleep(1.0)
        result = {"startup": figures(app, trace)}
        target = ClickTarget(TARGET_AREA, seconds=int(seconds + warmup_s + 120), name=name)
        mouse_move(*TARGET_SPOT)
        pressed = key_timed("F7")[0]
        target.wait_presses(pressed, 5, 10)
        if drive_readout:
            readout_ticks(app, warmup_s)
        else:
            time.sleep(warmup_s)
        result["before"] = figures(app, trace)
        t_before = now_ms()
        # The two samples take about a second each.
        click_seconds = max(0.0, seconds - 2.0)
        if drive_readout:
            result["readout_ticks"] = readout_ticks(app, click_seconds, readout_ticks_at_least, max_seconds)
            # The driven ticks leave the click timer few turns: the click rate is taken after them.
            click_seconds = CLICK_RATE_SECONDS
        clicks_from, t_clicks = len(target.times()), now_ms()
        time.sleep(click_seconds)
        result["clicks_per_s"] = (len(target.times()) - clicks_from) * 1000.0 / (now_ms() - t_clicks)
        result["after"] = figures(app, trace)
        result["soak_s"] = (now_ms() - t_before) / 1000.0
        result["ping"] = probe("ping", app.pid, 100, 1000)[0]
        stop_clicking(target)
        result["exit_code"] = click_exit_button(app)
        return result
    finally:
        app.kill()
        if target is not None:
            target.kill()


def growth(result):
    before, after = result["before"], result["after"]
    return {k: after[k] - before[k] for k in ("private_bytes", "resident_private_bytes", "handles", "user_windows",
                                              "gdi")
            if before.get(k) is not None and after.get(k) is not None}
