"""Reads the delivery rows (tests/deliveries/deliveries.txt) for the generators.

The file's header says its format: rows of "key value" lines, each row started
by "case". This reads it as the hosts do and refuses anything they would read
differently (an unknown key or channel, a number out of range, an "otherwise"
line that the "heard" lines do not match), naming the line.
"""

import re
from dataclasses import dataclass, field
from pathlib import Path
from typing import List, Optional

from event_table import TableError

FILE = Path("tests/deliveries/deliveries.txt")
CHANNELS = ("notification", "host-notification", "packet", "host-packet", "log", "host-log",
            "refresh-token", "net-status")
_SINGLE = ("channel", "data", "ansi", "number", "id", "lacks")
_REPEATED = ("heard", "otherwise")


@dataclass
class Delivery:
    name: str
    line: int
    channel: str = "notification"
    data: Optional[str] = None  # None: a null pointer
    ansi: Optional[str] = None  # the text in the ANSI code page, instead of data
    number: int = 0
    id: int = 0
    heard: List[str] = field(default_factory=list)
    otherwise: List[str] = field(default_factory=list)
    lacks: Optional[str] = None  # a text no heard event may contain


def _glob(pattern: str) -> "re.Pattern[str]":
    return re.compile("".join(".*" if c == "*" else re.escape(c) for c in pattern), re.DOTALL)


def _number(where: str, key: str, text: str, low: int, high: int) -> int:
    if not re.fullmatch(r"-?[0-9]+", text) or not low <= int(text) <= high:
        raise TableError(f"{where}: {key} {text!r} is not a number from {low} to {high}")
    return int(text)


def _finish(row: Delivery, where: str) -> None:
    if row.data is not None and row.ansi is not None:
        raise TableError(f"{where}: case {row.name!r} has both data and ansi")
    if row.otherwise:
        if not row.heard or len(row.otherwise) != len(row.heard) or not all(
                _glob(o).fullmatch(h) for o, h in zip(row.otherwise, row.heard)):
            raise TableError(f"{where}: case {row.name!r}: its otherwise lines must match its "
                             "heard lines, one for one")


def read_deliveries(root: Path) -> List[Delivery]:
    """The rows, in the file's order."""
    rows: List[Delivery] = []
    text = (root / FILE).read_text(encoding="utf-8")
    for number, line in enumerate(text.splitlines(), start=1):
        where = f"{FILE}:{number}"
        if not line.strip() or line.startswith("#"):
            continue
        key, _, value = line.partition(" ")
        if key == "case":
            if rows:
                _finish(rows[-1], f"{FILE}:{rows[-1].line}")
            if not value or any(row.name == value for row in rows):
                raise TableError(f"{where}: a case needs a name of its own: {value!r}")
            rows.append(Delivery(value, number))
            continue
        if not rows:
            raise TableError(f"{where}: {key} before the first case")
        row = rows[-1]
        if key in _SINGLE:
            if (key in ("data", "ansi", "lacks") and getattr(row, key) is not None) or (
                    key == "channel" and row.channel != "notification"):
                raise TableError(f"{where}: case {row.name!r} gives {key} twice")
            if key == "channel" and value not in CHANNELS:
                raise TableError(f"{where}: channel {value!r} is not one of " + ", ".join(CHANNELS))
            if key == "number":
                value = _number(where, key, value, -2**31, 2**31 - 1)
            elif key == "id":
                value = _number(where, key, value, 0, 2**64 - 1)
            setattr(row, key, value)
        elif key in _REPEATED:
            getattr(row, key).append(value)
        else:
            raise TableError(f"{where}: {key!r} is not a key of a delivery row")
    if not rows:
        raise TableError(f"{FILE}: no rows")
    _finish(rows[-1], f"{FILE}:{rows[-1].line}")
    return rows
