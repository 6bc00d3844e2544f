#!/usr/bin/env python3
"""Hostile messages: another process fires thousands of random and boundary messages at Quorvin.

tests/tools/qvhostile.exe sends and posts a seeded barrage to the main window, every control and the
hidden receiver 标签3 while the X pointer rests on a click-recording target. The program must not
crash or hang (WM_NULL answers throughout), must not click (the target records nothing), and must
afterwards still obey F7, F8 and a real click on the exit button (exit code 0).

The messages that the program's rules do act on are left out of the barrage by qvhostile and checked
here one by one instead: each of them really starts the clicking, and the matching stop message ends it.

The seed is fixed so that a failure can be replayed; QV_HOSTILE_SEED picks another one. The barrage is
logged to QV_OUTPUT_DIR/hostile-<seed>.log; `qvhostile <pid> <seed> 5000 --only A B` replays a part.
"""

import json
import os
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import qvtest as qt  # noqa: E402

SEED = int(os.environ.get("QV_HOSTILE_SEED") or 20261216)
MESSAGES = 5000
WM_TIMER = qt.WM_TIMER
WM_HOTKEY = qt.WM_HOTKEY
WM_COMMAND = qt.WM_COMMAND
BN_CLICKED = 0
TIMER_ID = qt.TIMER_ID

# The target sits left of and below the centred program window, inside the 800x600 desktop.
TARGET_RECT = (20, 420, 200, 160)
SPOT = (120, 500)


def hostile_tool():
    path = os.environ.get("QV_HOSTILE") or str(Path(qt.INSPECT).with_name("qvhostile.exe"))
    if not Path(path).is_file():
        raise unittest.SkipTest(f"{path} is not built")
    return path


def crash_report(app):
    """Wine's line about an unhandled exception in the program, if it wrote one."""
    err = app.proc.qv_err
    text = os.pread(err.fileno(), os.fstat(err.fileno()).st_size, 0).decode("utf-8", "replace")
    return "\n".join(line for line in text.splitlines() if "Unhandled" in line or "page fault" in line)


def end_crash_debugger(app):
    """A crash starts `winedbg --auto <pid>`, which waits behind a dialog; end that one process."""
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            args = (entry / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if args and args[0].endswith(b"winedbg") and b"--auto" in args and str(app.pid).encode() in args:
            os.kill(int(entry.name), 9)


class Session:
    """One quorvin.exe and a target under the pointer."""

    def __init__(self, name):
        self.app = qt.Quorvin()
        self.target = None
        try:
            self.dump = self.app.wait_window()
            self.target = qt.ClickTarget(*TARGET_RECT, seconds=300, name=name)
        except BaseException:
            self.close()
            raise
        self.hwnd = {c["id"]: int(c["hwnd"], 16) for c in self.dump["controls"]}
        qt.mouse_move(*SPOT)

    def presses(self):
        return [e for e in self.target.events() if e[0] in ("LDOWN", "RDOWN")]

    def notify_click(self, button):
        """The notification a push button sends its parent when it is clicked."""
        self.app.send(qt.分组框4, WM_COMMAND, (BN_CLICKED << 16) | (button & 0xFFFF), self.hwnd[button])

    def wait_clicks(self, since, count=3, timeout=5.0):
        return qt.wait_until(lambda: len(self.presses()) - since >= count, timeout, 0.02,
                             f"{count} clicks on the target")

    def quiet(self, settle=0.3, watch=0.5):
        """Waits for clicks in flight, then checks that no further click comes; returns the count."""
        time.sleep(settle)
        count = len(self.presses())
        time.sleep(watch)
        return count, len(self.presses())

    def close(self):
        if self.app.running() and crash_report(self.app):
            end_crash_debugger(self.app)
        self.app.kill()
        if self.target is not None:
            self.target.close()


class LegitimateTriggersTest(unittest.TestCase):
    """What the barrage leaves out, because the program's rules say it starts clicking, does so."""

    @classmethod
    def setUpClass(cls):
        cls.s = Session("hostile-legit")

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def test_each_left_out_start_message_starts_and_its_stop_message_stops(self):
        s = self.s
        app = s.app
        cases = [
            ("LabelNotify 33001 sent to 标签3", lambda: app.send(qt.标签3, qt.LABEL_NOTIFY, qt.HOTKEY_F7, 0),
             "LabelNotify 33002 sent to 标签3", lambda: app.send(qt.标签3, qt.LABEL_NOTIFY, qt.HOTKEY_F8, 0)),
            ("WM_HOTKEY 33001 posted to the main window", lambda: app.post("main", WM_HOTKEY, qt.HOTKEY_F7, 0),
             "WM_HOTKEY 33002 posted to the main window", lambda: app.post("main", WM_HOTKEY, qt.HOTKEY_F8, 0)),
            ("BN_CLICKED of 按钮1 sent to its group box", lambda: s.notify_click(qt.按钮1),
             "BN_CLICKED of 按钮2 sent to its group box", lambda: s.notify_click(qt.按钮2)),
            ("BM_CLICK sent to 按钮1", lambda: app.send(qt.按钮1, qt.BM_CLICK, 0, 0),
             "BM_CLICK sent to 按钮2", lambda: app.send(qt.按钮2, qt.BM_CLICK, 0, 0)),
        ]
        for start_name, start, stop_name, stop in cases:
            with self.subTest(start=start_name):
                qt.mouse_move(*SPOT)
                since = len(s.presses())
                start()
                s.wait_clicks(since)
                stop()
                settled, later = s.quiet()
                self.assertEqual(later, settled, f"clicks went on after {stop_name}")

    def test_a_timer_message_to_the_click_timer_is_one_click_even_while_stopped(self):
        s = self.s
        qt.mouse_move(*SPOT)
        settled, later = s.quiet(settle=0.1, watch=0.3)
        self.assertEqual(later, settled, "the program clicks although nothing started it")
        for _ in range(3):
            s.app.post(qt.时钟1, WM_TIMER, TIMER_ID, 0)
        s.wait_clicks(settled, count=3)
        _, after = s.quiet()
        self.assertEqual(after - settled, 3, "one click per timer message, and no clicking afterwards")


class BarrageTest(unittest.TestCase):
    """The barrage itself and the program's state after it."""

    @classmethod
    def setUpClass(cls):
        cls.s = Session("hostile-barrage")
        cls.log = qt.OUTPUT_DIR / f"hostile-{SEED}.log"
        print(f"\nhostile: seed {SEED}, {MESSAGES} messages, log {cls.log}", flush=True)
        qt.mouse_move(*SPOT)
        cls.clicks_before = len(cls.s.presses())
        started = time.monotonic()
        code, out, err = qt.wine(hostile_tool(), cls.s.app.pid, SEED, MESSAGES, "--log", qt.windows_path(cls.log),
                                 timeout=300, check=False)
        cls.seconds = time.monotonic() - started
        lines = [line for line in out.splitlines() if line.startswith("{")]
        cls.result = json.loads(lines[-1]) if lines else {"error": f"no answer (exit {code}): {err[-400:]}"}
        cls.tool_exit = code
        time.sleep(0.3)  # clicks already on their way would arrive now
        cls.clicks_after = len(cls.s.presses())
        cls.crash = crash_report(cls.s.app)
        print("hostile: " + json.dumps({k: v for k, v in cls.result.items() if k != "recent"}, ensure_ascii=False),
              flush=True)
        print(f"hostile: barrage took {cls.seconds:.1f} s", flush=True)

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def describe(self):
        r = self.result
        text = f"seed {SEED}: {r.get('failure') or r.get('error') or ''}"
        if self.crash:
            text += f"\nprogram: {self.crash}"
        if r.get("recent"):
            text += "\nlast messages before the failure:\n  " + "\n  ".join(r["recent"][-20:])
        return text

    def test_1_the_program_survives_and_answers_throughout(self):
        r = self.result
        self.assertEqual(self.crash, "", self.describe())
        self.assertNotIn("error", r, self.describe())
        self.assertTrue(r["alive"], self.describe())
        self.assertEqual(r["messages"], MESSAGES, self.describe())
        self.assertEqual(r["send_timeouts"], 0, self.describe())
        self.assertEqual(r["ping_failures"], 0, self.describe())
        self.assertTrue(self.s.app.running(), "quorvin.exe ended during the barrage")

    def test_2_the_barrage_starts_no_clicking(self):
        self.assertEqual(self.clicks_after - self.clicks_before, 0,
                         f"the target recorded clicks during the barrage (seed {SEED})")

    def test_3_afterwards_F7_F8_and_the_exit_button_still_work(self):
        s = self.s
        self.assertTrue(s.app.running() and not self.crash, self.describe())
        qt.mouse_move(*SPOT)
        since = len(s.presses())
        qt.key("F7")
        s.wait_clicks(since, count=5)
        qt.key("F8")
        settled, later = s.quiet()
        self.assertEqual(later, settled, "F8 did not stop the clicking")
        rect = s.app.control(qt.按钮5)["screen"]
        qt.click((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        self.assertEqual(s.app.exit_code(), 0)


if __name__ == "__main__":
    qt.main()
