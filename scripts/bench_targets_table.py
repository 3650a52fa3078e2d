#!/usr/bin/env python3
"""Prints the targeted benchmark ratios collected by bench-targets.sh, one row each: the median
over the runs, every run's value, the target and whether the median meets it."""
import json
import statistics
import sys
from pathlib import Path


def load(folder, prefix, runs):
    """The benchmark entries of each run's JSON file, by name."""
    result = []
    for r in range(1, runs + 1):
        data = json.loads((folder / f"{prefix}_{r}.json").read_text())
        result.append({b["name"]: b for b in data["benchmarks"]})
    return result


def ratio_of_rows(runs, slow, fast):
    return [run[slow]["real_time"] / run[fast]["real_time"] for run in runs]


def counter(runs, name, key):
    return [run[name][key] for run in runs]


def evloop_ratios(folder, runs, title):
    values = []
    for r in range(1, runs + 1):
        for line in (folder / f"evloop_{r}.txt").read_text().splitlines():
            if line.startswith(title):
                values.append(float(line.split()[-1]))
    return values


def latency_rows(latency):
    """p50 and p99 against the floor, for strokes sent back to back and at a 10 ms pace."""
    rows = []
    for pace, words in (("0", "back to back"), ("10", "at a 10 ms pace")):
        name = f"BM_InterimStrokeLatency/{pace}/iterations:1/real_time"
        for figure, target in (("p50", 3.0), ("p99", 5.0)):
            rows.append((f"interim strokes {words}, {figure} vs floor",
                         counter(latency, name, f"{figure}_x_floor"), target))
    return rows


def main():
    folder, runs = Path(sys.argv[1]), int(sys.argv[2])
    drawing = load(folder, "drawing", runs)
    canvas = load(folder, "canvas", runs)
    beauty = load(folder, "beauty", runs)
    latency = load(folder, "latency", runs)
    snapshot = load(folder, "snapshot", runs)
    def live(row, title):
        """A live-stroke frame at 3,000 points against the same frame at 100."""
        suffix = "/iterations:40/manual_time"
        return (title, ratio_of_rows(drawing, f"{row}/3000{suffix}", f"{row}/100{suffix}"), 1.5)

    rows = [
        live("BM_LivePenFrame", "live pen frame, 3,000 vs 100 points"),
        live("BM_LivePenFrameMultisampled", "live pen frame, 4-sample window, 3,000 vs 100"),
        live("BM_LiveHighlighterFrame", "live highlighter frame, 3,000 vs 100 points"),
        ("page pass, 10,000 unchanged strokes vs empty",
         ratio_of_rows(canvas, "BM_DrawPass/10000", "BM_DrawPass/0"), 2.0),
        ("1M posts, 1 producer, evloop vs best peer",
         evloop_ratios(folder, runs, "post 1M no-op tasks, 1 producer"), 1.0),
        ("1M posts, 4 producers, evloop vs best peer",
         evloop_ratios(folder, runs, "post 1M no-op tasks, 4 producer"), 1.0),
        ("100k timers, evloop vs best peer",
         evloop_ratios(folder, runs, "schedule+cancel 100k timers"), 1.0),
        ("beauty 720p, calling-thread CPU vs libyuv",
         counter(beauty, "BM_CallingThreadCpu/effects:1/iterations:40/manual_time", "ratio"), 3.0),
        *latency_rows(latency),
        ("10,000-message join snapshot vs floor",
         counter(snapshot, "BM_JoinSnapshot/iterations:1/real_time", "x_floor"), 1.3),
    ]
    print(f"\n{'figure':48} {'median':>7} {'target':>7}  met  runs")
    for title, values, target in rows:
        med = statistics.median(values)
        each = " ".join(f"{v:.2f}" for v in values)
        print(f"{title:48} {med:7.2f} {target:7.2f}  {'yes' if med <= target else 'NO ':3}  {each}")


if __name__ == "__main__":
    main()
