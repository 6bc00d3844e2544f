#!/usr/bin/env python3
"""Soak: clicking at 1 ms onto a target for a while, with the readout running, leaks nothing.

The short form of the benchmark's soak (bench/bench.py --soak-seconds N runs the long one and prints
the figures). After a warm-up of a few seconds of clicking, the process figures are taken, the
clicking goes on for QV_SOAK_SECONDS (default 20), and they are taken again:

- handles (Wine's system handle list), GDI objects (Wine's gdi trace count) and USER objects (the
  process's windows) may not grow beyond a count or two: every tick of either timer creates and
  deletes its objects at once, so a leak of one object per tick would show hundreds here;
- private memory (Wine: the process's anonymous resident memory) may not grow by more than 1 MiB.
  Per tick the program allocates only the readout's three small texts and frees them before the tick
  ends; nothing is allocated per click. What remains after the warm-up is Wine's heap growing in
  steps of 64 KiB and more, well below the bound, while anything kept per click (some 2000 clicks in
  20 s) from about 500 bytes up, or per readout tick from about 5 KiB up, crosses it.

The program must also answer WM_NULL promptly while clicking, and end with exit code 0 when its exit
button is clicked for real.
"""

import os
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "bench"))

import qvtest as qt  # noqa: E402
import bench  # noqa: E402

SOAK_SECONDS = float(os.environ.get("QV_SOAK_SECONDS") or 20)
WARMUP_SECONDS = 4.0
MEMORY_BOUND = 1024 * 1024
TOLERANCE = {"handles": 2, "gdi": 2, "user_windows": 1}


class SoakTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        bench.qt = qt
        cls.result = bench.soak(SOAK_SECONDS, warmup_s=WARMUP_SECONDS, name="soak-test")
        cls.growth = bench.growth(cls.result)
        b, a = cls.result["before"], cls.result["after"]
        print(f"\nsoak: {cls.result['soak_s']:.1f} s at {cls.result['clicks_per_s']:.1f} clicks/s", flush=True)
        for key in ("private_bytes", "handles", "gdi", "user_windows"):
            print(f"soak: {key}: {b.get(key)} -> {a.get(key)}", flush=True)
        print(f"soak: WM_NULL {cls.result['ping']}", flush=True)

    def test_handles_gdi_and_user_objects_do_not_grow(self):
        for key, tolerance in TOLERANCE.items():
            with self.subTest(figure=key):
                before, after = self.result["before"].get(key), self.result["after"].get(key)
                self.assertIsNotNone(before, f"{key} could not be read")
                self.assertIsNotNone(after, f"{key} could not be read")
                self.assertLessEqual(after - before, tolerance, f"{key} grew from {before} to {after}")

    def test_private_memory_growth_stays_below_one_mib(self):
        before, after = self.result["before"]["private_bytes"], self.result["after"]["private_bytes"]
        self.assertGreater(before, 0, "private memory could not be read")
        grown = f"private memory grew by {(after - before) / 1024:.0f} KiB in {self.result['soak_s']:.0f} s"
        self.assertLessEqual(after - before, MEMORY_BOUND, grown)

    def test_clicking_went_on_and_the_program_stayed_responsive(self):
        # Wine gives at most ~100 ticks a second; a tenth of that still shows the clicking ran.
        self.assertGreater(self.result["clicks_per_s"], 10)
        ping = self.result["ping"]
        self.assertEqual(ping["failures"], 0, "WM_NULL went unanswered")
        self.assertLess(ping["max_us"], 1_000_000, "a WM_NULL round trip took a second or more")

    def test_the_exit_button_ends_the_program_with_code_0(self):
        self.assertEqual(self.result["exit_code"], 0)


if __name__ == "__main__":
    qt.main()
