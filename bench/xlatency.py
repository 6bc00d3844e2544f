#!/usr/bin/env python3
"""Hot-key latency seen from the X server: F7 to the first click, F8 to the last click.

    python3 bench/xlatency.py [--trials N]

The key goes into the X server through XTest from this process (libXtst via ctypes, no process start
in the way), stamped on the Linux clock just before the press; the clicks are stamped by
tests/tools/qvtarget.exe with QueryPerformanceCounter. The two clocks are related first: bench_probe
clock answers each line we send with its QPC, and we bracket it with CLOCK_MONOTONIC_RAW and
CLOCK_MONOTONIC; the clock whose bracket always holds the QPC reading is the one Wine uses. For
comparison each trial also records when Wine's low-level keyboard hook saw the key (qvprobe keys),
and a second series sends the key with an xdotool process, stamped before it starts.

Needs scripts/build.sh first; starts its own Xvfb, wineserver and Wine desktop. Standard library only.
"""

import argparse
import ctypes
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import measure_baselines as mb  # noqa: E402  (the environment and Wine helpers)

TARGET_RECT = (20, 420, 220, 160)
TARGET_SPOT = (120, 500)
VK = {"F7": 0x76, "F8": 0x77}
QUIET_S = 0.4  # no click for this long: clicking has stopped


# --- clocks ------------------------------------------------------------------------------------

def raw_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000.0


def mono_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC) * 1000.0


def relate_clocks(probe_exe, samples=50):
    """Brackets Wine's QPC with both Linux clocks; returns offsets (QPC - clock) and bracket widths in ms."""
    proc = mb.wine(probe_exe, "clock", stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    rows = []
    try:
        for _ in range(samples + 1):
            r0, m0 = raw_ms(), mono_ms()
            proc.stdin.write(b"t\n")
            proc.stdin.flush()
            line = proc.stdout.readline()
            r1, m1 = raw_ms(), mono_ms()
            qpc = int(line.split()[0]) / 1e4
            rows.append({"qpc_ms": qpc, "raw": (r0, r1), "mono": (m0, m1)})
    finally:
        proc.stdin.close()
        proc.wait(timeout=20)
    rows = rows[1:]  # the first answer waits for the process to start
    result = {}
    for clock in ("raw", "mono"):
        inside = sum(1 for r in rows if r[clock][0] <= r["qpc_ms"] <= r[clock][1])
        offsets = [r["qpc_ms"] - (r[clock][0] + r[clock][1]) / 2 for r in rows]
        result[clock] = {"inside_bracket": inside, "samples": len(rows),
                         "offset_ms_median": statistics.median(offsets),
                         "offset_ms_min": min(offsets), "offset_ms_max": max(offsets)}
    result["bracket_ms_median"] = statistics.median(r["raw"][1] - r["raw"][0] for r in rows)
    return result


# --- X input without a process start -----------------------------------------------------------

class XTest:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def key(self, name):
        """Press and release; returns (before, after) on CLOCK_MONOTONIC_RAW: the server had it by `after`."""
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        before = raw_ms()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XSync(self.display, 0)
        return before, raw_ms()

    def close(self):
        self.x11.XCloseDisplay(self.display)


def xdotool_key(name):
    before = raw_ms()
    subprocess.run(["xdotool", "key", "--delay", "0", name], check=True, stdin=subprocess.DEVNULL)
    return before, raw_ms()


# --- the programs --------------------------------------------------------------------------------

class Target:
    """qvtarget.exe: clicks with QPC stamps, in ms."""

    def __init__(self, exe):
        self.path = Path(tempfile.mkstemp(prefix="qvxlat-", suffix=".txt")[1])
        self.proc = mb.wine(exe, *TARGET_RECT, mb.windows_path(self.path), 900)
        mb.wait_until(lambda: self.path.read_text().startswith("ready"), 30, "qvtarget")

    def presses(self, after=float("-inf")):
        out = []
        for line in self.path.read_text().splitlines():
            parts = line.split()
            if len(parts) == 4 and parts[0] in ("LDOWN", "RDOWN") and float(parts[1]) > after:
                out.append(float(parts[1]))
        return out

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.path.unlink(missing_ok=True)


class KeyHook:
    """qvprobe keys: when Wine's low-level keyboard hook saw each key (QPC ms)."""

    def __init__(self, exe):
        self.out = tempfile.TemporaryFile()
        self.proc = mb.wine(exe, "keys", 900000, stdout=self.out)
        mb.wait_until(lambda: self.lines(), 30, "the key hook")

    def lines(self):
        data = os.pread(self.out.fileno(), 1 << 20, 0).decode("utf-8", "replace")
        return [json.loads(line) for line in data.splitlines() if line.startswith("{")]

    def seen_after(self, count, name):
        hits = [x for x in self.lines()[count:] if x.get("vk") == VK[name]]
        return hits[0]["ms"] if hits else None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.out.close()


def wait_quiet(target, quiet_s=QUIET_S, timeout=10):
    """Waits until no new click has come for quiet_s."""
    deadline = time.monotonic() + timeout
    seen, since = len(target.presses()), time.monotonic()
    while time.monotonic() - since < quiet_s:
        if time.monotonic() > deadline:
            raise RuntimeError("clicking did not stop")
        time.sleep(0.02)
        now = len(target.presses())
        if now != seen:
            seen, since = now, time.monotonic()


def trial(send, hook, target, offset_ms):
    """F7, clicks at the 1 ms setting, F8. Times on the QPC clock (Linux stamps shifted by offset)."""
    mb.move_pointer(*TARGET_SPOT)
    marks = len(hook.lines())
    b7, a7 = send("F7")
    first = mb.wait_until(lambda: target.presses(b7 + offset_ms - 1), 10, "the first click")[0]
    hook7 = mb.wait_until(lambda: hook.seen_after(marks, "F7"), 5, "F7 at the hook")
    mb.wait_until(lambda: len(target.presses(b7 + offset_ms)) >= 20, 10, "20 clicks")
    marks = len(hook.lines())
    b8, a8 = send("F8")
    hook8 = mb.wait_until(lambda: hook.seen_after(marks, "F8"), 5, "F8 at the hook")
    wait_quiet(target)
    last = max(target.presses(b7 + offset_ms))
    x7, x8 = b7 + offset_ms, b8 + offset_ms
    return {"f7_send_ms": a7 - b7, "f7_x_to_hook_ms": hook7 - x7, "f7_x_to_first_click_ms": first - x7,
            "f7_hook_to_first_click_ms": first - hook7,
            "f8_send_ms": a8 - b8, "f8_x_to_hook_ms": hook8 - x8, "f8_x_to_last_click_ms": last - x8,
            "f8_hook_to_last_click_ms": last - hook8}


def summarise(rows):
    out = {}
    for key in rows[0]:
        values = [r[key] for r in rows]
        out[key] = (min(values), statistics.median(values), max(values))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trials", type=int, default=5)
    args = parser.parse_args()
    build = Path(os.environ.get("QV_BUILD_DIR") or mb.REPO / "build").resolve()
    paths = mb.executables(build)
    tools = build / "x86_64" / "tests" / "bin"
    env = mb.start_environment(build, paths["keeper"])
    program = target = hook = xtest = None
    try:
        clocks = relate_clocks(paths["probe"])
        offset = clocks["raw"]["offset_ms_median"]
        program = mb.wine(paths["program"])
        mb.wait_until(lambda: mb.probe(paths["probe"], "find", mb.CLASSES["program"])[0]["visible"], 30, "quorvin")
        target = Target(tools / "qvtarget.exe")
        hook = KeyHook(tools / "qvprobe.exe")
        xtest = XTest()
        series = {"xtest": [trial(xtest.key, hook, target, offset) for _ in range(args.trials)],
                  "xdotool": [trial(xdotool_key, hook, target, offset) for _ in range(args.trials)]}
        mb.probe(paths["probe"], "close", mb.CLASSES["program"])
        exit_code = program.wait(timeout=20)
    finally:
        for item in (xtest, hook, target):
            if item is not None:
                item.close()
        if program is not None and program.poll() is None:
            program.kill()
        env.close()

    print("clocks: QPC against the Linux clocks over", clocks["raw"]["samples"], "bracketed readings "
          f"(bracket median {clocks['bracket_ms_median']:.3f} ms)")
    for clock in ("raw", "mono"):
        c = clocks[clock]
        print(f"  CLOCK_MONOTONIC{'_RAW' if clock == 'raw' else ''}: inside bracket {c['inside_bracket']}/"
              f"{c['samples']}, offset QPC-clock median {c['offset_ms_median']:+.4f} ms "
              f"(min {c['offset_ms_min']:+.4f}, max {c['offset_ms_max']:+.4f})")
    print(f"hot keys at the 1 ms setting, {args.trials} trials per sender; min / median / max in ms")
    for sender, rows in series.items():
        print(f"  sender: {sender}")
        for key, (lo, mid, hi) in summarise(rows).items():
            print(f"    {key:28} {lo:8.2f} {mid:8.2f} {hi:8.2f}")
    print(f"quorvin exit code after WM_CLOSE: {exit_code}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
