#!/usr/bin/env python3
"""Writes the code the tables make, or checks that the checked-in copy is current.

    python3 tools/codegen/generate.py           rewrite every generated file
    python3 tools/codegen/generate.py --check   fail, with a diff, on a stale one

Each generator module has `outputs(root) -> {key: text}`. A key that is a
relative path names a whole generated file. A key `(relative path, region)`
names a region of a hand-written file: the lines between a line holding
"generated: <region> begin" and one holding "generated: <region> end", in the
file's own comment syntax (`; generated: events begin` in a .def file). Either
way a hand edit of generated text shows up as drift too.
"""

import argparse
import difflib
import sys
from pathlib import Path

# Run from the source tree (and by the build): leaves no __pycache__ there.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from event_table import TableError  # noqa: E402

# The generator modules, each beside this script.
GENERATORS = [
    "events_native", "events_dotnet", "request_code", "sdk_slots", "c_recorders", "msvc_delivery_rows",
    "event_logs",
]


def _load(name):
    return __import__(name)


def expected(root: Path):
    files = {}
    for name in GENERATORS:
        for relative, text in _load(name).outputs(root).items():
            if relative in files:
                raise TableError(f"{relative} is written by two generators")
            files[relative] = text
    return files


def _region_bounds(lines, relative, region):
    begin = [i for i, line in enumerate(lines) if f"generated: {region} begin" in line]
    end = [i for i, line in enumerate(lines) if f"generated: {region} end" in line]
    if len(begin) != 1 or len(end) != 1 or end[0] < begin[0]:
        raise TableError(f"{relative}: needs one \"generated: {region} begin\" line and one "
                         f"\"generated: {region} end\" line after it")
    return begin[0] + 1, end[0]


def merged(root: Path, files):
    """Per file, its text now and its text as the tables make it."""
    result = {}
    for key, text in files.items():
        relative, region = key if isinstance(key, tuple) else (key, None)
        path = root / relative
        current = result.get(relative, (None, None))[1]
        if current is None:
            current = path.read_text(encoding="utf-8") if path.exists() else None
        if region is None:
            result[relative] = (current, text)
            continue
        if current is None:
            raise TableError(f"{relative}: missing, and it holds the region {region}")
        before = result.get(relative, (current, current))[0]
        lines = current.splitlines(keepends=True)
        first, last = _region_bounds(lines, relative, region)
        result[relative] = (before, "".join(lines[:first]) + text + "".join(lines[last:]))
    return result


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail on a stale generated file")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
    options = parser.parse_args()
    try:
        files = merged(options.root, expected(options.root))
    except TableError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    stale = []
    for relative, (current, text) in sorted(files.items()):
        path = options.root / relative
        if current == text:
            continue
        if options.check:
            stale.append(relative)
            sys.stdout.writelines(difflib.unified_diff(
                (current or "").splitlines(keepends=True), text.splitlines(keepends=True),
                f"{relative} (checked in)", f"{relative} (from the tables)"))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\n")
            print(f"wrote {relative}")
    if stale:
        print("\nThese generated files differ from what the tables make:\n  "
              + "\n  ".join(stale)
              + "\nRun python3 tools/codegen/generate.py and commit the result.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
