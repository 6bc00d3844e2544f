"""Statistics of click records and timings."""

import statistics


def median(values):
    return statistics.median(values) if values else float("nan")


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    index = min(len(ordered) - 1, max(0, round(fraction * (len(ordered) - 1))))
    return ordered[index]


def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]


def spread(values, digits=2, unit=""):
    if not values:
        return "n/a"
    return (f"min {min(values):.{digits}f}{unit} / median {statistics.median(values):.{digits}f}{unit} / "
            f"max {max(values):.{digits}f}{unit}")


def summary(values):
    """(min, median, max)."""
    return min(values), statistics.median(values), max(values)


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
