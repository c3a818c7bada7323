"""Lays out generated C the way scripts/check-format.sh checks the tree: with
clang-format and the tree's .clang-format, as if the text were the file it
becomes."""

import os
import shutil
import subprocess
from pathlib import Path

from event_table import TableError


def formatted(root: Path, relative: str, text: str) -> str:
    clang_format = os.environ.get("CLANG_FORMAT") or shutil.which("clang-format")
    if clang_format is None:
        raise TableError("clang-format not found (Debian package clang-format); it lays out "
                         f"the generated {relative}")
    result = subprocess.run([clang_format, "--style=file", f"--assume-filename={relative}"],
                            input=text, capture_output=True, text=True, encoding="utf-8",
                            cwd=root, check=False)
    if result.returncode != 0:
        raise TableError(f"clang-format failed on the generated {relative}: {result.stderr}")
    return result.stdout
