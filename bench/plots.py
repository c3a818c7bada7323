#!/usr/bin/env python3
"""Draws the growth series of one bench run as SVG plots, bridge beside floor.

Reads the Google Benchmark JSON of scripts/bench.sh and, when given, the JSON
of the .NET benchmark (one file per runtime). Writes into OUT_DIR:
  threads.svg   cost per event against delivering threads
  entries.svg   cost per next_verify entry against entries
  text.svg      cost per byte against text size
  passport.svg  a large passport delivered, beside its parse, against text size
  dotnet.svg    .NET: time per call, bridge beside floor, per runtime
Usage: plots.py RESULTS.json OUT_DIR [DOTNET.json ...]
"""
import json
import os
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)

from ratio_table import PASSPORT, THREAD_COUNTS, THREADS, SCALING, load_medians  # noqa: E402

# Plain SVG text (no glyph outlines) and a fixed hash, so reruns differ only in figures.
plt.rcParams.update({"svg.fonttype": "none", "svg.hashsalt": "zemlogin", "figure.figsize": (6.4, 3.6)})


def save(figure, path):
    figure.tight_layout()
    figure.savefig(path, metadata={"Date": None})
    plt.close(figure)


def draw_lines(path, xs, tick_labels, lines, xlabel, ylabel, title, log_base=10):
    """One figure of LINES, each (values, label, is_floor), over XS on a log scale; floors dashed."""
    figure, axes = plt.subplots()
    for values, label, is_floor in lines:
        axes.plot(xs, values, marker="o", linestyle="--" if is_floor else "-", label=label)
    axes.set_xscale("log", base=log_base)
    axes.set_xticks(xs, tick_labels)
    axes.set_xlabel(xlabel)
    axes.set_ylabel(ylabel)
    axes.set_ylim(bottom=0)
    axes.legend(fontsize="small")
    axes.set_title(title)
    save(figure, path)


def plot_threads(medians, out):
    lines = []
    for label, pair in THREADS:
        m = medians.get(pair)
        if m is None:
            continue
        lines.append(([m[f"bridge_ns_{n}"] for n in THREAD_COUNTS], label, False))
        lines.append(([m[f"floor_ns_{n}"] for n in THREAD_COUNTS], f"floor of {label}", True))
    if lines:
        draw_lines(os.path.join(out, "threads.svg"), THREAD_COUNTS, [str(n) for n in THREAD_COUNTS], lines,
                   "delivering threads", "thread time per event (ns)", "Delivery from SDK threads", log_base=2)


def plot_scaling(medians, out):
    for unit, units, pair, series, _goal in SCALING:
        m = medians.get(pair)
        if m is None:
            continue
        lines = [([m[f"{name}_per_unit"] for name in series], "converter", False),
                 ([m[f"{name}_parse_per_unit"] for name in series], "parse (floor)", True)]
        draw_lines(os.path.join(out, "entries.svg" if unit == "entry" else "text.svg"),
                   [m[f"{name}_units"] for name in series], series, lines, units, f"time per {unit} (ns)",
                   f"Converter cost per {unit}")


def plot_passport(medians, out):
    pair, sizes, _limit = PASSPORT
    m = medians.get(pair)
    if m is None:
        return
    lines = [([m[f"{name}_ns"] / m[f"{name}_bytes"] for name in sizes], "delivered to OnLoginSuccess", False),
             ([m[f"{name}_parse_ns"] / m[f"{name}_bytes"] for name in sizes], "parse (floor)", True)]
    draw_lines(os.path.join(out, "passport.svg"), [m[f"{name}_bytes"] for name in sizes], sizes, lines,
               "text size", "time per byte (ns)", "A large passport delivered, beside its parse", log_base=2)


def plot_dotnet(paths, out):
    runs = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            runs.append(json.load(f))
    if not runs:
        return
    names = [p["name"] for p in runs[0]["pairs"] if "native thread" in p["name"]]
    figure, axes = plt.subplots()
    width = 0.8 / (2 * len(runs))
    for r, run in enumerate(runs):
        pairs = {p["name"]: p for p in run["pairs"]}
        for s, (side, style) in enumerate((("bridge", None), ("floor", "//"))):
            offset = (2 * r + s) * width - 0.4 + width / 2
            axes.bar([i + offset for i in range(len(names))], [pairs[n][f"{side}_ns"] for n in names], width,
                     hatch=style, label=f"{side}, {run['label']}")
    axes.set_xticks(range(len(names)), [n.replace(" from a native thread", "") for n in names])
    axes.set_yscale("log")
    axes.set_ylabel("time per event (ns)")
    axes.legend(fontsize="small")
    axes.set_title(".NET: an event from a native thread, bridge beside floor")
    save(figure, os.path.join(out, "dotnet.svg"))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    _context, medians, _errors = load_medians(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    plot_threads(medians, out)
    plot_scaling(medians, out)
    plot_passport(medians, out)
    plot_dotnet(sys.argv[3:], out)
    print(f"Plots in {out}: " + ", ".join(sorted(f for f in os.listdir(out) if f.endswith(".svg"))))


if __name__ == "__main__":
    main()
