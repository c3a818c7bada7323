#!/usr/bin/env python3
"""Writes the code the tables make, or checks that the checked-in copy is current.

    python3 tools/codegen/generate.py           rewrite every generated file
    python3 tools/codegen/generate.py --check   fail, with a diff, on a stale one

Each generator module has `outputs(root) -> {relative path: text}`; a generated
file is the whole of that text, so a hand edit of one shows up as drift too.
"""

import argparse
import difflib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from event_table import TableError  # noqa: E402

# The generator modules, each beside this script.
GENERATORS = []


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


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail on a stale generated file")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
    options = parser.parse_args()
    try:
        files = expected(options.root)
    except TableError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    stale = []
    for relative, text in sorted(files.items()):
        path = options.root / relative
        current = path.read_text(encoding="utf-8") if path.exists() else None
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
