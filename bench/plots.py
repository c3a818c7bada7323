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


def plot_threads(medians, out):
    if not any(pair in medians for _label, pair in THREADS):
        return
    figure, axes = plt.subplots()
    for label, pair in THREADS:
        m = medians.get(pair)
        if m is None:
            continue
        axes.plot(THREAD_COUNTS, [m[f"bridge_ns_{n}"] for n in THREAD_COUNTS], marker="o", label=f"{label}")
        axes.plot(THREAD_COUNTS, [m[f"floor_ns_{n}"] for n in THREAD_COUNTS], marker="o", linestyle="--",
                  label=f"floor of {label}")
    axes.set_xscale("log", base=2)
    axes.set_xticks(THREAD_COUNTS, [str(n) for n in THREAD_COUNTS])
    axes.set_xlabel("delivering threads")
    axes.set_ylabel("thread time per event (ns)")
    axes.set_ylim(bottom=0)
    axes.legend(fontsize="small")
    axes.set_title("Delivery from SDK threads")
    save(figure, os.path.join(out, "threads.svg"))


def plot_scaling(medians, out):
    for unit, units, pair, series, _goal in SCALING:
        m = medians.get(pair)
        if m is None:
            continue
        xs = [m[f"{name}_units"] for name in series]
        figure, axes = plt.subplots()
        axes.plot(xs, [m[f"{name}_per_unit"] for name in series], marker="o", label="converter")
        axes.plot(xs, [m[f"{name}_parse_per_unit"] for name in series], marker="o", linestyle="--",
                  label="parse (floor)")
        axes.set_xscale("log")
        axes.set_xticks(xs, series)
        axes.set_xlabel(units)
        axes.set_ylabel(f"time per {unit} (ns)")
        axes.set_ylim(bottom=0)
        axes.legend(fontsize="small")
        axes.set_title(f"Converter cost per {unit}")
        save(figure, os.path.join(out, "entries.svg" if unit == "entry" else "text.svg"))


def plot_passport(medians, out):
    pair, sizes, _limit = PASSPORT
    m = medians.get(pair)
    if m is None:
        return
    xs = [m[f"{name}_bytes"] for name in sizes]
    figure, axes = plt.subplots()
    axes.plot(xs, [m[f"{name}_ns"] / m[f"{name}_bytes"] for name in sizes], marker="o",
              label="delivered to OnLoginSuccess")
    axes.plot(xs, [m[f"{name}_parse_ns"] / m[f"{name}_bytes"] for name in sizes], marker="o",
              linestyle="--", label="parse (floor)")
    axes.set_xscale("log", base=2)
    axes.set_xticks(xs, sizes)
    axes.set_xlabel("text size")
    axes.set_ylabel("time per byte (ns)")
    axes.set_ylim(bottom=0)
    axes.legend(fontsize="small")
    axes.set_title("A large passport delivered, beside its parse")
    save(figure, os.path.join(out, "passport.svg"))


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
