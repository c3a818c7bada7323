#!/usr/bin/env python3
"""Prints the benchmark table: each bridge path beside its floor, as ratios.

Reads Google Benchmark JSON written with --benchmark_repetitions and
--benchmark_report_aggregates_only, and uses the median CPU time of each.
Usage: ratio_table.py RESULTS.json
"""
import json
import sys

# (what is measured, bridge benchmark, floor benchmark, goal: largest ratio, or None)
PAIRS = [
    ("dispatch: login result -> OnLoginSuccess", "dispatch/login_result",
     "dispatch/login_result/floor_parse", 1.1),
    ("dispatch: kick-off -> OnKickOff", "dispatch/kick_off", "dispatch/kick_off/floor_parse", None),
    ("dispatch: SMS failure -> OnSendSmsFailed", "dispatch/sms_failure",
     "dispatch/sms_failure/floor_parse", None),
    ("relay out: 4 KiB ASCII", "relay_out/ascii_4k", "relay_out/ascii_4k/floor_ansi_to_utf16", 1.1),
    ("relay out: 4 KiB CJK (UTF-8)", "relay_out/cjk_4k", "relay_out/cjk_4k/floor_ansi_to_utf16", 1.1),
    ("relay in: 4 KiB ASCII", "relay_in/ascii_4k", "relay_in/ascii_4k/floor_utf16_to_ansi", 1.1),
    ("relay in: 4 KiB CJK (UTF-8)", "relay_in/cjk_4k", "relay_in/cjk_4k/floor_utf16_to_ansi", 1.1),
    ("SendLoginRequest, 12-char password (floor: EVP)", "password/send_login_request",
     "password/send_login_request/floor_evp_prefetched", 1.5),
    ("SendLoginRequest, 12-char password (floor: SHA1())", "password/send_login_request",
     "password/send_login_request/floor_openssl_oneshot", None),
    ("SHA_GO 16 B vs SHA1() one-shot", "sha1/16B/sha_go", "sha1/16B/floor_openssl_oneshot", 1.0),
    ("SHA_GO 16 B vs EVP, prefetched", "sha1/16B/sha_go", "sha1/16B/floor_evp_prefetched", 1.5),
    ("SHA_GO 1 MiB vs SHA1() one-shot", "sha1/1MiB/sha_go", "sha1/1MiB/floor_openssl_oneshot", None),
    ("SHA_GO 1 MiB vs EVP, prefetched", "sha1/1MiB/sha_go", "sha1/1MiB/floor_evp_prefetched", None),
    ("raise: 1 subscriber", "raise/1/1", "raise/1/floor_vector/1", 2.0),
    ("raise: 1 subscriber, checked first as the wrapper does", "raise_if_heard/1/1",
     "raise/1/floor_vector/1", None),
    ("raise: 8 subscribers", "raise/8/8", "raise/8/floor_vector/8", None),
    ("raise: 64 subscribers", "raise/64/64", "raise/64/floor_vector/64", None),
]
# Paths that must also allocate nothing.
NO_ALLOCATION = {"raise/1/1"}

ENTRY_SERIES = ["converter/next_verify/1", "converter/next_verify/100", "converter/next_verify/10000"]
ENTRY_BASE = "converter/next_verify/0"
BYTE_SERIES = ["converter/next_verify/1", "converter/text/1MiB"]
SCALING_GOAL = 1.5

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_medians(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians, errors = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            errors[b.get("run_name", b["name"])] = b.get("error_message", "error")
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        b["cpu_ns"] = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
        medians[b.get("run_name", b["name"])] = b
    return data.get("context", {}), medians, errors


def fmt_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.2f} {unit}"
    return f"{ns:.1f} ns"


def fmt_allocs(b):
    if b is None or "allocs" not in b:
        return "-"
    return f"{b['allocs']:.0f}/{b['mallocs']:.0f}"


def row(cells, widths):
    return "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"


def table(header, rows):
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    lines = [row(header, widths), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    lines += [row(r, widths) for r in rows]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    context, medians, errors = load_medians(sys.argv[1])
    missed, missing = [], []
    rows = []
    for label, path, floor, goal in PAIRS:
        p, f = medians.get(path), medians.get(floor)
        if p is None or f is None:
            missing.extend(n for n in (path, floor) if n not in medians)
            continue
        ratio = p["cpu_ns"] / f["cpu_ns"]
        verdict = "-"
        if goal is not None:
            ok = ratio <= goal and (path not in NO_ALLOCATION or p.get("allocs", 1) == 0)
            verdict = "yes" if ok else "NO"
            if not ok:
                missed.append(label)
        rows.append([label, fmt_time(p["cpu_ns"]), fmt_time(f["cpu_ns"]), f"{ratio:.2f}x",
                     f"<= {goal}x" if goal is not None else "-", verdict,
                     fmt_allocs(p), fmt_allocs(f)])
    print(f"Medians of CPU time; allocations per call as operator new/malloc "
          f"(malloc counts JsonCpp's own and those behind operator new). "
          f"Codeset: {context.get('ansi_codeset', '?')}.")
    print()
    print(table(["path", "bridge", "floor", "ratio", "goal", "met", "allocs bridge",
                 "allocs floor"], rows))

    scaling = []
    per_entry, per_byte = {}, {}
    base, base_floor = medians.get(ENTRY_BASE), medians.get(ENTRY_BASE + "/floor_parse")
    for name in sorted(set(ENTRY_SERIES + BYTE_SERIES),
                       key=lambda n: medians.get(n, {}).get("bytes", 0)):
        b, f = medians.get(name), medians.get(name + "/floor_parse")
        if b is None or f is None:
            missing.extend(n for n in (name, name + "/floor_parse") if n not in medians)
            continue
        entries = b.get("entries", 0)
        marginal = marginal_floor = "-"
        if name in ENTRY_SERIES and base and base_floor and entries:
            per_entry[name] = (b["cpu_ns"] - base["cpu_ns"]) / entries
            marginal = fmt_time(per_entry[name])
            marginal_floor = fmt_time((f["cpu_ns"] - base_floor["cpu_ns"]) / entries)
        per_byte[name] = b["cpu_ns"] / b["bytes"]
        scaling.append([name, f"{entries:.0f}", f"{b['bytes']:.0f}", fmt_time(b["cpu_ns"]),
                        fmt_time(f["cpu_ns"]), f"{b['cpu_ns'] / f['cpu_ns']:.2f}x",
                        f"{marginal} ({marginal_floor})",
                        f"{per_byte[name]:.2f} ns ({f['cpu_ns'] / b['bytes']:.2f} ns)",
                        fmt_allocs(b)])
    if scaling:
        print()
        print("Converter scaling, beside parsing the same text (floor in brackets). Per entry: "
              "time above the same result with no entries, divided by the entries.")
        print(table(["converter input", "entries", "bytes", "converter", "floor", "ratio",
                     "per entry", "per byte", "allocs"], scaling))
        for what, values, series in (("per entry", per_entry, ENTRY_SERIES),
                                     ("per byte", per_byte, BYTE_SERIES)):
            if series[0] in values and series[-1] in values:
                spread = values[series[-1]] / values[series[0]]
                ok = 1 / SCALING_GOAL <= spread <= SCALING_GOAL
                print(f"  {what}: largest/smallest case = {spread:.2f}x "
                      f"(goal: within {SCALING_GOAL}x): {'yes' if ok else 'NO'}")
                if not ok:
                    missed.append(f"scaling {what}")
    for name, message in errors.items():
        print(f"ERROR {name}: {message}")
    if missing:
        print("Not measured: " + ", ".join(sorted(set(missing))))
    print()
    print("Goals missed: " + (", ".join(missed) if missed else "none"))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
