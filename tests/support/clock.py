"""The one clock shared by Python and the Windows tools.

Wine's QueryPerformanceCounter is the Linux CLOCK_MONOTONIC_RAW, so the click target's stamps, the
key hook's stamps and our own readings compare directly (bench/xlatency.py measures the relation,
bench/bench.py checks it at start)."""

import time


def now_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000.0
