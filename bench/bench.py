#!/usr/bin/env python3
"""Quorvin benchmark: one command, one table.

    python3 bench/bench.py [--soak-seconds N] [--trials N] [--click-seconds S]

Run it after scripts/build.sh; it builds nothing itself. It takes the two builds from QV_BUILD_DIR
(default <repo>/build, laid out as scripts/build.sh makes it: <build>/i686, <build>/x86_64, the
helper programs in <build>/x86_64/tests/bin and the probe in <build>/x86_64/bench/bin), starts its
own Xvfb, wineserver and Wine desktop through scripts/wine-env.sh, runs the real x86-64 quorvin.exe
and prints one table. Every figure in it is measured in that run. The table also goes to
<build>/x86_64/bench.json and <build>/bench-table.md; `python3 bench/bench.py --refresh-readme`
copies the last run's table into README.md.

Figures: click rate per interval (bench/bench_clicks.py), stop latency, start latency, processor time
idle and clicking, start-up time, size of both executables, and the running program's memory,
handles, GDI and USER objects after start-up and across a soak of --soak-seconds (default 60) at
1 ms with the readout running. The default run takes about three minutes.

Times on both sides share one clock: Wine's QueryPerformanceCounter is the Linux CLOCK_MONOTONIC_RAW
in 100 ns units, so a target's record and our own key presses compare directly (checked at start).
"""

import argparse
import datetime
import json
import os
import platform
import re
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

from support.clock import now_ms  # noqa: E402
from support.env import Environment, build_dir, tool, wine, wait_until, windows_path  # noqa: E402
from support.inspector import CONSTANTS, Quorvin  # noqa: E402
from support.target import ClickTarget, KeyClock  # noqa: E402
from support.xinput import center, click, key_timed, mouse_move, xdotool  # noqa: E402

# Clicks land here: left of and below the program window, inside the 800x600 Wine desktop.
TARGET_RECT = (20, 420, 220, 160)  # x, y, width, height
TARGET_SPOT = (120, 500)
F8_SETTLE_S = 0.6
TABLE = "bench-table.md"  # under the build folder
README_BEGIN, README_END = "<!-- benchmark table -->", "<!-- end of benchmark table -->"


# --- helper programs ---------------------------------------------------------------------------

def probe(*args, timeout=60.0, name="qvprobe"):
    """Runs qvprobe (or bench_probe) and returns its JSON lines."""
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


# --- driving the program -----------------------------------------------------------------------

def press(keys, name):
    """Presses the key; returns its time on the shared clock and whether it had to be guessed."""
    return keys.press(name, key_timed)


def stop_clicking(target):
    """F8, then waits until no click has come for a while."""
    mouse_move(*TARGET_SPOT)
    key_timed("F8")
    target.wait_quiet(0.3, timeout=30)


def click_exit_button(app):
    """A real click on 按钮5; returns the program's full exit code."""
    click(*center(app.control(CONSTANTS.controls["按钮5"])["screen"]))
    return app.exit_code()


def check_shared_clock(target):
    """Clicks the target ourselves and checks that its stamp falls in our before/after window."""
    mouse_move(*TARGET_SPOT)
    since = len(target.events())
    before = now_ms()
    xdotool("click", 1)
    after = now_ms()
    stamp = wait_until(lambda: [e[1] for e in target.events()[since:] if e[0] == "LDOWN"], 5, 0.005,
                          "our own click on the target")[0]
    return {"click_sent_ms": [0.0, round(after - before, 2)], "stamp_ms": round(stamp - before, 2),
            "consistent": before - 1 <= stamp <= after + 100}


# --- soak --------------------------------------------------------------------------------------

def soak(seconds, warmup_s=5.0, name="soak"):
    """Clicking at 1 ms onto a target with the readout running; process figures before and after.

    Returns the figures after start-up, before and after the soak, the WM_NULL round trips at the
    end, the click count and the exit code of a real click on the exit button.
    """
    app, trace = start_traced_quorvin()
    target = None
    try:
        app.wait_window()
        time.sleep(1.0)
        result = {"startup": figures(app, trace)}
        target = ClickTarget(*TARGET_RECT, seconds=int(seconds + warmup_s + 120), name=name)
        mouse_move(*TARGET_SPOT)
        pressed = key_timed("F7")[0]
        target.wait_presses(pressed, 5, 10)
        time.sleep(warmup_s)
        result["before"] = figures(app, trace)
        count_before, t_before = len(target.times()), now_ms()
        time.sleep(max(0.0, seconds - 2.0))  # the two samples take about a second each
        result["after"] = figures(app, trace)
        count_after, t_after = len(target.times()), now_ms()
        result["clicks_per_s"] = (count_after - count_before) * 1000.0 / (t_after - t_before)
        result["soak_s"] = (t_after - t_before) / 1000.0
        result["ping"] = probe("ping", app.pid, 100, 1000)[0]
        stop_clicking(target)
        result["exit_code"] = click_exit_button(app)
        return result
    finally:
        app.kill()
        if target is not None:
            target.close()


def growth(result):
    before, after = result["before"], result["after"]
    return {k: after[k] - before[k] for k in ("private_bytes", "handles", "user_windows", "gdi")
            if before.get(k) is not None and after.get(k) is not None}


# --- measurements ------------------------------------------------------------------------------

def measure_startup(trials):
    exe = windows_path(os.environ["QV_EXE_X64"])
    runs = probe("startup", exe, trials, timeout=60 + 20 * trials, name="bench_probe")
    if "error" in runs[0]:
        raise RuntimeError(f"bench_probe startup: {runs[0]}")
    visible = [r["visible_ms"] for r in runs if r["visible_ms"] >= 0]
    created = [r["created_ms"] for r in runs if r["created_ms"] >= 0]
    return {"visible_ms": visible, "created_ms": created, "exit_codes": [r["exit_code"] for r in runs]}


def measure_stop_latency(keys, target, trials):
    """At 1 ms: F8 while clicking; clicks that arrive after the key and the time to the last one."""
    rows = []
    for _ in range(trials):
        mouse_move(*TARGET_SPOT)
        started, _ = press(keys, "F7")
        target.wait_presses(started, 20, 10)
        time.sleep(0.3)  # clicking in full swing when F8 comes
        pressed, guessed = press(keys, "F8")
        time.sleep(F8_SETTLE_S)  # the measured window: clicks in flight arrive in it
        times = target.times(started)
        rows.append({"clicks_after_f8": len([t for t in times if t > pressed]),
                     "f8_to_last_click_ms": max(times) - pressed,
                     "clicks_per_s": (len(times) - 1) * 1000.0 / (max(times) - min(times)),
                     "key_time_guessed": guessed})
    return rows


def measure_start_latency(keys, app, target, index, interval_ms, trials):
    """F7 at the given interval: time from the key to the first click."""
    combo = hex(CONSTANTS.controls["组合框2"])
    app.inspect("setsel", combo, index)
    rows = []
    for _ in range(trials):
        mouse_move(*TARGET_SPOT)
        pressed, guessed = press(keys, "F7")
        first = target.wait_presses(pressed, 1, interval_ms / 1000 + 5)[0]
        rows.append({"f7_to_first_click_ms": first - pressed, "key_time_guessed": guessed})
        stop_clicking(target)
    app.inspect("setsel", combo, 0)
    return rows


def process_cpu(pid):
    """utime + stime of a Linux process in ms."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def prefix_processes():
    """(Linux pid, command line) of the processes of our Wine prefix."""
    wanted = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if wanted in (entry / "environ").read_bytes().split(b"\0"):
                yield int(entry.name), (entry / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue


def wineserver_pid():
    return next((pid for pid, args in prefix_processes() if b"wineserver" in args[0]), None)


def program_unix_pid():
    """The Linux process of the one quorvin.exe running in our prefix."""
    found = [pid for pid, args in prefix_processes() if args[0].lower().endswith(b"quorvin.exe")]
    return found[0] if len(found) == 1 else None


def measure_cpu(app, target, seconds, clicking):
    """Processor time of the program, wineserver and Xvfb over `seconds` of wall time.

    Taken from Linux (utime + stime of each process): Wine's GetProcessTimes for another process
    goes up and down between calls here, so it is only recorded beside (qvprobe cpu).
    """
    pids = {"program": program_unix_pid(), "wineserver": wineserver_pid(),
            "xvfb": int(os.environ.get("QV_XVFB_PID") or 0) or None}
    if clicking:
        mouse_move(*TARGET_SPOT)
        started = key_timed("F7")[0]
        target.wait_presses(started, 20, 10)
    t0, count0 = now_ms(), len(target.times())
    start = {k: process_cpu(p) for k, p in pids.items() if p}
    reported = probe("cpu", app.pid, int(seconds * 1000), timeout=seconds + 60)[0]
    end = {k: process_cpu(p) for k, p in pids.items() if p}
    wall, count1 = now_ms() - t0, len(target.times())
    if clicking:
        stop_clicking(target)
    used = {k: end[k] - start[k] for k in end}
    return {"wall_ms": wall, "cpu_ms": used.get("program"),
            "others_ms": {k: v for k, v in used.items() if k != "program"},
            "get_process_times_ms": reported["cpu_ms"], "get_process_times_wall_ms": reported["wall_ms"],
            "clicks": count1 - count0}


def measure_clicks(seconds):
    """Click rate per interval: bench/bench_clicks.py's measurement, run in our environment."""
    import bench_clicks
    return bench_clicks.measure(argparse.Namespace(seconds=seconds))


# --- the table ---------------------------------------------------------------------------------

def fmt(value, digits=1):
    if value is None:
        return "n/a"
    if isinstance(value, float):
        return f"{value:.{digits}f}"
    return str(value)


def median(values):
    return statistics.median(values) if values else None


class Table:
    def __init__(self):
        self.rows = []  # (section, figure, value, limited by)

    def add(self, section, figure, value, limit=""):
        self.rows.append((section, figure, value, limit))

    def text(self):
        widths = [max(len(r[i]) for r in self.rows + [("Section", "Figure", "Value", "Limited by")])
                  for i in range(4)]
        lines = []
        header = ("Section", "Figure", "Value", "Limited by")
        for row in [header] + self.rows:
            lines.append("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
            if row is header:
                lines.append("  ".join("-" * w for w in widths))
        return "\n".join(lines)

    def markdown(self):
        lines = ["| Section | Figure | Value | Limited by |", "|---|---|---|---|"]
        for row in self.rows:
            lines.append("| " + " | ".join(cell.replace("|", "\\|") for cell in row) + " |")
        return "\n".join(lines)


def machine():
    def run(*args):
        try:
            return subprocess.run(args, capture_output=True, text=True, timeout=30).stdout.strip()
        except OSError:
            return "n/a"
    return {
        "uname": run("uname", "-srm"),
        "cores": os.cpu_count(),
        "cpu": next((line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                     if line.startswith("model name")), platform.processor()),
        "wine": run(os.environ.get("WINE", "/usr/lib/wine/wine64"), "--version"),
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
    }


# --- main --------------------------------------------------------------------------------------

def refresh_readme(build):
    """Puts the last run's table (<build>/bench-table.md) into README.md between its markers."""
    table = (build / TABLE).read_text().strip()
    readme = REPO / "README.md"
    text = readme.read_text()
    begin, end = text.index(README_BEGIN) + len(README_BEGIN), text.index(README_END)
    readme.write_text(text[:begin] + "\n" + table + "\n" + text[end:])
    print(f"bench: README.md now shows the table of {build / TABLE}", file=sys.stderr)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--soak-seconds", type=float, default=60.0, help="length of the soak (default 60)")
    parser.add_argument("--trials", type=int, default=5, help="trials per latency figure (default 5)")
    parser.add_argument("--click-seconds", type=float, default=None,
                        help="clicking time per interval for the click rates (default: bench_clicks.py's, 3 s at "
                             "1 and 50 ms, 6 s at 500 and 1000 ms)")
    parser.add_argument("--refresh-readme", action="store_true",
                        help="measure nothing: copy the last run's table into README.md")
    args = parser.parse_args()
    build = build_dir()
    if args.refresh_readme:
        return refresh_readme(build)
    command = "python3 bench/bench.py " + " ".join(shlex.quote(a) for a in sys.argv[1:])
    command = command.strip()

    began = time.monotonic()
    env = Environment(build)
    timings = {}
    raw = {}
    try:
        info = machine()

        def timed(name, fn, *a):
            t0 = time.monotonic()
            value = fn(*a)
            timings[name] = round(time.monotonic() - t0, 1)
            print(f"bench: {name} done in {timings[name]} s", file=sys.stderr, flush=True)
            return value

        raw["startup"] = timed("start-up", measure_startup, args.trials)
        try:
            raw["clicks"] = timed("click rates", measure_clicks, args.click_seconds)
        except (ImportError, AttributeError, TypeError, KeyError) as error:
            raw["clicks"] = {"error": f"bench/bench_clicks.py not usable: {error!r}"}

        app = Quorvin()
        target = keys = None
        try:
            app.wait_window()
            target = ClickTarget(*TARGET_RECT, seconds=900, name="bench")
            keys = KeyClock()
            raw["clock"] = check_shared_clock(target)
            raw["stop"] = timed("stop latency", measure_stop_latency, keys, target, args.trials)
            for interval in (500, 1000):
                raw[f"start_{interval}"] = timed(f"start latency {interval} ms", measure_start_latency, keys, app,
                                                 target, CONSTANTS.intervals_ms.index(interval), interval,
                                                 max(3, args.trials - 2))
            raw["cpu_idle"] = timed("processor time off", measure_cpu, app, target, 5.0, False)
            raw["cpu_clicking"] = timed("processor time clicking", measure_cpu, app, target, 5.0, True)
            raw["plain_exit_code"] = app.close()
        finally:
            app.kill()
            for helper in (target, keys):
                if helper is not None:
                    helper.close()

        raw["soak"] = timed("soak", soak, args.soak_seconds)
    finally:
        env.close()
    raw["sizes"] = {arch: Path(os.environ[var]).stat().st_size
                    for arch, var in (("i686", "QV_EXE_I686"), ("x86_64", "QV_EXE_X64"))}
    total = round(time.monotonic() - began, 1)

    table = build_table(raw)
    report = {"machine": info, "command": command, "seconds": total, "part_seconds": timings,
              "figures": [dict(zip(("section", "figure", "value", "limited_by"), r)) for r in table.rows],
              "raw": raw}
    print(f"Quorvin benchmark - {info['uname']}, {info['cores']} cores ({info['cpu']}), {info['wine']}, "
          f"{info['date']}")
    print(f"command: {command}   (took {total} s)")
    print(table.text())
    out = build / "x86_64" / "bench.json"
    out.write_text(json.dumps(report, indent=2, ensure_ascii=False) + "\n")
    (build / TABLE).write_text(
        f"Machine: `{info['uname']}`, {info['cores']} cores ({info['cpu']}), {info['wine']}, {info['date']}. "
        f"Run time {total} s ({', '.join(f'{k} {v} s' for k, v in timings.items())}).\n\n"
        + table.markdown() + "\n")
    print(f"bench: wrote {out} and {build / TABLE}; python3 bench/bench.py --refresh-readme puts the table into "
          "README.md", file=sys.stderr)
    return 0


def build_table(raw):
    t = Table()
    timer = "Wine's SetTimer: 10 ms minimum, one tick pending"

    clicks = raw.get("clicks", {})
    period = clicks.get("min_timer_period_ms")
    for row in clicks.get("rows", []):
        limit = (f"platform timer: SetTimer(1 ms) ticks every {fmt(period, 2)} ms" if row["setting_ms"] < 10 and period
                 else timer if row["setting_ms"] < 10 else "the interval itself; Wine's timer adds a little")
        t.add("click rate", f"{row['setting_ms']} ms setting ({row['clicks']} clicks in {fmt(row['seconds'])} s)",
              f"{fmt(row['clicks_per_s'], 2)} clicks/s of {fmt(row['ceiling_per_s'], 2)} ceiling = "
              f"{fmt(row['ratio'], 3)}; gap median {fmt(row['median_gap_ms'], 2)} ms, "
              f"p10-p90 {fmt(row['p10_gap_ms'], 2)}-{fmt(row['p90_gap_ms'], 2)} ms", limit)
    if not clicks.get("rows"):
        t.add("click rate", "per interval", clicks.get("error", "not measured"), "")

    stop = raw["stop"]
    late = [r["clicks_after_f8"] for r in stop]
    last = [r["f8_to_last_click_ms"] for r in stop]
    guessed = sum(r["key_time_guessed"] for r in stop)
    note = f"; {guessed} key times guessed" if guessed else ""
    t.add("stop latency (1 ms)", f"clicks arriving after F8 ({len(stop)} trials)",
          f"{sum(late)} in all, per trial {', '.join(map(str, late))}; goal none{note}",
          "clicks in flight when F8 comes still arrive; a busy target receives them late")
    t.add("stop latency (1 ms)", "F8 to last click",
          f"median {fmt(median(last))} ms, max {fmt(max(last))} ms (negative: last click before the key)",
          "one tick period (~10 ms) + hot-key delivery through wineserver")

    for key, interval in (("start_500", 500), ("start_1000", 1000)):
        rows = raw[key]
        values = [r["f7_to_first_click_ms"] for r in rows]
        t.add(f"start latency ({interval} ms)", f"F7 to first click ({len(rows)} trials)",
              f"median {fmt(median(values))} ms = {fmt(median(values) / interval, 3)} x interval "
              f"(min {fmt(min(values))}, max {fmt(max(values))})",
              "one full interval by design, plus Wine's timer granularity")

    for key, label in (("cpu_idle", "clicking off"), ("cpu_clicking", "clicking at 1 ms")):
        c = raw[key]
        others = ", ".join(f"{k} {fmt(v / c['wall_ms'] * 100)} %" for k, v in c["others_ms"].items())
        extra = f"; {c['clicks']} clicks" if c["clicks"] else ""
        program = ("n/a" if c["cpu_ms"] is None
                   else f"{fmt(c['cpu_ms'], 0)} ms = {fmt(100 * c['cpu_ms'] / c['wall_ms'], 2)} %")
        t.add("processor time", f"{label}, {fmt(c['wall_ms'] / 1000)} s wall",
              f"program {program} ({others}){extra}; GetProcessTimes said {fmt(c['get_process_times_ms'], 0)} ms",
              "Linux accounts in 10 ms ticks; Wine's GetProcessTimes is unreliable")

    s = raw["startup"]
    t.add("start-up", f"process start to window visible ({len(s['visible_ms'])} trials)",
          f"median {fmt(median(s['visible_ms']))} ms (created {fmt(median(s['created_ms']))} ms; "
          f"min {fmt(min(s['visible_ms']))}, max {fmt(max(s['visible_ms']))})",
          "Wine process creation (~0.3-0.4 s) dominates")

    for arch, size in raw["sizes"].items():
        t.add("footprint", f"quorvin.exe {arch}", f"{size} bytes ({fmt(size / 1024)} KiB)",
              "static C++ runtime (-static)")
    soak_result = raw["soak"]
    f = soak_result["startup"]
    t.add("footprint", "private memory after start-up",
          f"{fmt(f['private_bytes'] / 1024 / 1024, 2)} MiB committed, "
          f"{fmt(f['resident_private_bytes'] / 1024 / 1024, 2)} MiB resident",
          "Wine: PrivateUsage reads 0; committed = VirtualQueryEx walk, resident = PagefileUsage (RssAnon+VmSwap)")
    t.add("footprint", "handles after start-up", fmt(f["handles"]),
          "Wine: system handle list; GetProcessHandleCount gives 0")
    t.add("footprint", "GDI objects after start-up", fmt(f.get("gdi")),
          "Wine: trace+gdi count; GetGuiResources not implemented")
    t.add("footprint", "USER objects (windows) after start-up", fmt(f["user_windows"]),
          "Wine: windows of the process; GetGuiResources not implemented")

    g = growth(soak_result)
    b, a = soak_result["before"], soak_result["after"]
    t.add("soak (1 ms + readout)", "length, click rate", f"{fmt(soak_result['soak_s'])} s, "
          f"{fmt(soak_result['clicks_per_s'])} clicks/s", timer)
    t.add("soak (1 ms + readout)", "private memory (committed) before -> after",
          f"{fmt(b['private_bytes'] / 1024, 0)} -> {fmt(a['private_bytes'] / 1024, 0)} KiB "
          f"({g.get('private_bytes', 0) / 1024:+.0f} KiB)", "Wine's heap commits in 64 KiB+ steps")
    t.add("soak (1 ms + readout)", "private memory (resident) before -> after",
          f"{fmt(b['resident_private_bytes'] / 1024, 0)} -> {fmt(a['resident_private_bytes'] / 1024, 0)} KiB "
          f"({(a['resident_private_bytes'] - b['resident_private_bytes']) / 1024:+.0f} KiB)", "4 KiB pages")
    for key, label in (("handles", "handles"), ("gdi", "GDI objects"), ("user_windows", "USER objects (windows)")):
        t.add("soak (1 ms + readout)", f"{label} before -> after", f"{fmt(b.get(key))} -> {fmt(a.get(key))} "
              f"({g.get(key, 0):+d})", "goal: no growth; each tick's objects are freed within the tick")
    p = soak_result["ping"]
    t.add("soak (1 ms + readout)", "WM_NULL round trip while clicking",
          f"median {fmt(p['median_us'] / 1000, 2)} ms, max {fmt(p['max_us'] / 1000, 2)} ms, "
          f"{p['failures']} failed of {p['answered'] + p['failures']}", "wineserver message round trip")
    t.add("soak (1 ms + readout)", "exit code after a real click on 按钮5", f"{soak_result['exit_code']:#x}",
          "goal: 0")
    return t


if __name__ == "__main__":
    sys.exit(main())
