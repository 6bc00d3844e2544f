"""Statistics of click records and timings."""

import statistics


def median(values):
    return statistics.median(values) if values else float("nan")


def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]


def group_ticks(events, split_ms):
    """Splits events into ticks: a tick ends where the next event is more than split_ms later."""
    ticks = []
    for e in events:
        if ticks and e[1] - ticks[-1][-1][1] <= split_ms:
            ticks[-1].append(e)
        else:
            ticks.append([e])
    return ticks


def grid_residuals(times, period):
    """How far each press lies from one regular rhythm: press k at phase + k * period."""
    phase = statistics.median(t - k * period for k, t in enumerate(times))
    return [t - k * period - phase for k, t in enumerate(times)]
