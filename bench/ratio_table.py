#!/usr/bin/env python3
"""Prints the benchmark table: each bridge path beside its floor, as ratios.

Reads Google Benchmark JSON written with --benchmark_repetitions and
--benchmark_report_aggregates_only, and uses the median CPU time of each.
Usage: ratio_table.py RESULTS.json
"""
import json
import sys

# (what is measured, paired benchmark, the same two sides measured apart, goal: largest ratio).
# The ratio is the median of the paired benchmark's ratios: there bridge and floor
# run in alternating batches, so both see the same state of the machine. The two
# separate benchmarks give the allocation counts.
PAIRS = [
    ("dispatch: login result -> OnLoginSuccess", "pair/dispatch/login_result",
     "dispatch/login_result", "dispatch/login_result/floor_parse", 1.1),
    ("dispatch: kick-off -> OnKickOff", "pair/dispatch/kick_off",
     "dispatch/kick_off", "dispatch/kick_off/floor_parse", 1.1),
    ("dispatch: SMS failure -> OnSendSmsFailed", "pair/dispatch/sms_failure",
     "dispatch/sms_failure", "dispatch/sms_failure/floor_parse", 1.1),
    ("relay out: 4 KiB ASCII", "pair/relay_out/ascii_4k",
     "relay_out/ascii_4k", "relay_out/ascii_4k/floor_ansi_to_utf16", 1.1),
    ("relay out: 4 KiB CJK (UTF-8)", "pair/relay_out/cjk_4k",
     "relay_out/cjk_4k", "relay_out/cjk_4k/floor_ansi_to_utf16", 1.1),
    ("relay in: 4 KiB ASCII", "pair/relay_in/ascii_4k",
     "relay_in/ascii_4k", "relay_in/ascii_4k/floor_utf16_to_ansi", 1.05),
    ("relay in: 4 KiB CJK (UTF-8)", "pair/relay_in/cjk_4k",
     "relay_in/cjk_4k", "relay_in/cjk_4k/floor_utf16_to_ansi", 1.1),
    ("SendLoginRequest, 12-char password (floor: EVP)", "pair/password/evp_prefetched",
     "password/send_login_request", "password/send_login_request/floor_evp_prefetched", 1.1),
    ("SendLoginRequest, 12-char password (floor: SHA1())", "pair/password/openssl_oneshot",
     "password/send_login_request", "password/send_login_request/floor_openssl_oneshot", None),
    ("SHA_GO 16 B vs SHA1() one-shot", "pair/sha1/16B/openssl_oneshot",
     "sha1/16B/sha_go", "sha1/16B/floor_openssl_oneshot", 1.0),
    ("SHA_GO 16 B vs EVP, prefetched", "pair/sha1/16B/evp_prefetched",
     "sha1/16B/sha_go", "sha1/16B/floor_evp_prefetched", 1.1),
    ("SHA_GO 1 MiB vs SHA1() one-shot", "pair/sha1/1MiB/openssl_oneshot",
     "sha1/1MiB/sha_go", "sha1/1MiB/floor_openssl_oneshot", None),
    ("SHA_GO 1 MiB vs EVP, prefetched", "pair/sha1/1MiB/evp_prefetched",
     "sha1/1MiB/sha_go", "sha1/1MiB/floor_evp_prefetched", None),
    ("raise: 1 subscriber", "pair/raise/1/1", "raise/1/1", "raise/1/floor_vector/1", 2.0),
    ("raise: 1 subscriber, checked first as the wrapper does", "pair/raise_if_heard/1/1",
     "raise_if_heard/1/1", "raise/1/floor_vector/1", None),
    ("raise: 8 subscribers", "pair/raise/8/8", "raise/8/8", "raise/8/floor_vector/8", None),
    ("raise: 64 subscribers", "pair/raise/64/64", "raise/64/64", "raise/64/floor_vector/64", None),
]
# Paths that must also allocate nothing.
NO_ALLOCATION = {"pair/raise/1/1"}

# The C interface beside the core: (what is measured, paired benchmark, path
# through C, the same path on WrapperCore, goal: largest ratio, goal: most added
# nanoseconds in plain calls). The paired benchmark also times a plain call through
# a function pointer in the same iterations; "added" is through C minus direct.
# Indented rows split the added cost apart (see bench/c_interface_bench.cpp).
C_INTERFACE = [
    ("dispatch: login result -> OnLoginSuccess, LoginWrapper",
     "pair/c_interface/dispatch/login_result", "c_interface/dispatch/login_result",
     "c_interface/dispatch/login_result/floor_core", 1.05, None),
    ("  C handler, no copies", "pair/c_interface/dispatch/login_result/c_handler",
     "c_interface/dispatch/login_result/c_handler",
     "c_interface/dispatch/login_result/floor_core", None, None),
    ("  C handler copying 4 texts", "pair/c_interface/dispatch/login_result/c_handler_copy",
     "c_interface/dispatch/login_result/c_handler_copy",
     "c_interface/dispatch/login_result/floor_core", None, None),
    ("raise: OnSDKLogMsg, 1 subscriber, LoginWrapper", "pair/c_interface/raise/1",
     "c_interface/raise/1", "c_interface/raise/1/floor_core", None, 1.0),
    ("  C handler, no copy", "pair/c_interface/raise/1/c_handler",
     "c_interface/raise/1/c_handler", "c_interface/raise/1/floor_core", None, None),
    ("  C handler copying the text", "pair/c_interface/raise/1/c_handler_copy",
     "c_interface/raise/1/c_handler_copy", "c_interface/raise/1/floor_core", None, None),
    ("SendLoginRequest, zemlogin_send_login_request", "pair/c_interface/send_login_request",
     "c_interface/send_login_request", "c_interface/send_login_request/floor_core", None, None),
    ("  the entry's two copies, no C call", "pair/c_interface/send_login_request/entry_copies",
     "c_interface/send_login_request/entry_copies",
     "c_interface/send_login_request/floor_core", None, None),
]

# Scaling series: (what grows, paired benchmark, the cases from smallest to largest,
# goal). Each case's cost per unit is taken above the series' base in the same
# repetition (see bench/scaling_bench.cpp); the spread is the largest case's
# cost per unit over the smallest's, per repetition, and the table shows medians.
# The goal bounds the spread over the parse's own spread where parse_relative,
# else the spread itself (flat).
SCALING = [
    ("entry", "entries", "pair/converter/next_verify", ["1", "100", "10000"],
     {"limit": 1.25, "parse_relative": True}),
    ("byte", "bytes", "pair/converter/text", ["4KiB", "64KiB", "1024KiB"],
     {"limit": 1.25, "parse_relative": False}),
]

# Large delivered texts: (paired benchmark, the sizes from smallest to largest,
# goal: largest ratio to the parse over the smallest). Every size, delivery and
# parse, runs in each iteration (see bench/passport_bench.cpp).
PASSPORT = ("pair/dispatch/passport", ["64KiB", "256KiB", "1024KiB", "4096KiB"], 1.25)

# Delivery from SDK threads: (what delivers, paired benchmark). Both sides run
# at every thread count in each iteration (see bench/threads_bench.cpp).
THREADS = [
    ("LoginWrapper subscriber", "pair/threads/login_wrapper/real_time"),
    ("C handler", "pair/threads/c_handler/real_time"),
]
THREAD_COUNTS = [1, 2, 4, 8]
# Goal: the cost per event against the floor's at 8 threads over the same at 1.
THREADS_GOAL = 1.25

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
    for label, pair, path, floor, goal in PAIRS:
        m = medians.get(pair)
        if m is None:
            missing.append(pair)
            continue
        ratio = m["ratio"]
        verdict = "-"
        if goal is not None:
            ok = ratio <= goal and (pair not in NO_ALLOCATION or m["bridge_allocs"] == 0)
            verdict = "yes" if ok else "NO"
            if not ok:
                missed.append(label)
        rows.append([label, fmt_time(m["bridge_ns"]), fmt_time(m["floor_ns"]), f"{ratio:.2f}x",
                     f"<= {goal}x" if goal is not None else "-", verdict,
                     fmt_allocs(medians.get(path)), fmt_allocs(medians.get(floor))])
    reps = max((b.get("repetitions", 0) for b in medians.values()), default=0)
    print(f"Medians of {reps} repetitions. Bridge and floor: time per call, each measured in "
          "alternating batches with the other; ratio: median of the per-repetition ratios. "
          "Allocations per call: operator new/malloc (malloc also counts JsonCpp's own). "
          f"Codeset: {context.get('ansi_codeset', '?')}.")
    if rows:
        print()
        print(table(["path", "bridge", "floor", "ratio", "goal", "met", "allocs bridge",
                     "allocs floor"], rows))

    rows = []
    for label, pair, path, floor, goal_ratio, goal_calls in C_INTERFACE:
        m = medians.get(pair)
        if m is None:
            missing.append(pair)
            continue
        goals, ok = [], True
        if goal_ratio is not None:
            goals.append(f"<= {goal_ratio}x")
            ok = ok and m["ratio"] <= goal_ratio
        if goal_calls is not None:
            goals.append(f"<= {goal_calls:g} call")
            ok = ok and m["added_calls"] <= goal_calls
        verdict = "-"
        if goals:
            verdict = "yes" if ok else "NO"
            if not ok:
                missed.append(label.strip())
        rows.append([label, fmt_time(m["bridge_ns"]), fmt_time(m["floor_ns"]), f"{m['ratio']:.3f}x",
                     fmt_time(m["added_ns"]), fmt_time(m["call_ns"]), f"{m['added_calls']:.1f}",
                     ", ".join(goals) or "-", verdict, fmt_allocs(medians.get(path)),
                     fmt_allocs(medians.get(floor))])
    if rows:
        print()
        print("C interface beside WrapperCore: time per call through C and direct, in alternating "
              "batches; added: through C minus direct; plain call: one call through a function "
              "pointer, timed in the same batches.")
        print(table(["path", "through C", "direct", "ratio", "added", "plain call",
                     "added in calls", "goal", "met", "allocs C", "allocs direct"], rows))

    for unit, units, pair, series, goal in SCALING:
        m = medians.get(pair)
        if m is None:
            missing.append(pair)
            continue
        rows = []
        for name in series:
            per_unit, parse_per_unit = m[f"{name}_per_unit"], m[f"{name}_parse_per_unit"]
            rows.append([name, f"{m[name + '_units']:.0f}", fmt_time(m[f"{name}_ns"]), fmt_time(m[f"{name}_parse_ns"]),
                         f"{m[name + '_ns'] / m[name + '_parse_ns']:.2f}x", fmt_time(per_unit),
                         fmt_time(parse_per_unit), fmt_time(per_unit - parse_per_unit),
                         f"{m[name + '_allocs']:.0f}/{m[name + '_mallocs']:.0f}"])
        print()
        print(f"Converter scaling per {unit}, beside parsing the same text ({pair}: every case "
              f"and the base in each iteration). Cost per {unit}: time above the base "
              f"({fmt_time(m['base_ns'])}; parse {fmt_time(m['base_parse_ns'])}) divided by the "
              f"added {units}.")
        print(table(["converter input", units, "converter", "parse", "ratio",
                     f"per {unit}", f"parse per {unit}", f"bridge's own per {unit}", "allocs"], rows))
        spread, limit = m["spread"], goal["limit"]
        if goal["parse_relative"]:
            measured = spread / m["parse_spread"]
            against = f"over parsing's own {m['parse_spread']:.2f}x = {measured:.2f}x"
        else:
            measured = spread
            against = f"parsing alone: {m['parse_spread']:.2f}x"
        ok = 1 / limit <= measured <= limit
        print(f"  cost per {unit}, largest case / smallest case = {spread:.2f}x, {against} "
              f"(goal: within {limit}x{' of parsing' if goal['parse_relative'] else ''}): "
              f"{'yes' if ok else 'NO'}")
        if not ok:
            missed.append(f"scaling per {unit}")

    pair, sizes, limit = PASSPORT
    m = medians.get(pair)
    if m is None:
        missing.append(pair)
    else:
        rows = [[name, f"{m[name + '_bytes']:.0f}", fmt_time(m[f"{name}_ns"]),
                 fmt_time(m[f"{name}_parse_ns"]), f"{m[name + '_ratio']:.2f}x"] for name in sizes]
        print()
        print(f"Large passports: a login result delivered to OnLoginSuccess beside parsing the same "
              f"text ({pair}: every size in each iteration, thread CPU time per call).")
        print(table(["passport text", "bytes", "delivered", "parse", "ratio"], rows))
        ok = m["spread"] <= limit
        print(f"  largest ratio / smallest = {m['spread']:.2f}x (goal: flat from 64 KiB to 4 MiB "
              f"within {limit}x): {'yes' if ok else 'NO'}")
        if not ok:
            missed.append("large passports")

    rows = []
    for label, pair in THREADS:
        m = medians.get(pair)
        if m is None:
            missing.append(pair)
            continue
        for n in THREAD_COUNTS:
            rows.append([label if n == THREAD_COUNTS[0] else "", str(n),
                         fmt_time(m[f"bridge_ns_{n}"]), fmt_time(m[f"floor_ns_{n}"]),
                         f"{m[f'ratio_{n}']:.2f}x"])
        spread = m["ratio_spread"]
        ok = spread <= THREADS_GOAL
        rows.append(["", f"{THREAD_COUNTS[-1]} / {THREAD_COUNTS[0]}",
                     f"{m['bridge_spread']:.2f}x", f"{m['floor_spread']:.2f}x",
                     f"{spread:.2f}x (goal <= {THREADS_GOAL}x: {'yes' if ok else 'NO'})"])
        if not ok:
            missed.append(f"delivery from threads, {label}")
    if rows:
        print()
        print("Delivery from SDK threads: short log lines through the sink to one wrapper, "
              "beside the same work with nothing shared; thread time per event (summed over the "
              "threads, divided by the events). 8 / 1: the cost at 8 threads over the cost at 1, "
              "per repetition (the goal: the same against the floor). "
              f"{context.get('cpus', '?')} CPUs for the run.")
        print(table(["delivered to", "threads", "bridge", "floor", "ratio"], rows))
    for name, message in errors.items():
        print(f"ERROR {name}: {message}")
    if missing:
        print("Not measured: " + ", ".join(sorted(set(missing))))
    print()
    print("Goals missed: " + (", ".join(missed) if missed else "none"))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
