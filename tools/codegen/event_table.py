"""Reads the event table (include/zemlogin/event_table.h) for the generators.

The table is a C macro, one X(Member, Name, cname, Subscriber, (Arguments...))
row per event, each argument a kind and a name: ZEMLOGIN_TEXT(uid). This reads
the rows as the preprocessor would see them and refuses anything else with the
row it could not read, so that a mistyped row fails the generation, not a
compiler far downstream.
"""

import re
from dataclasses import dataclass
from pathlib import Path
from typing import List, Tuple

TABLE = Path("include/zemlogin/event_table.h")
KINDS = ("TEXT", "MAYBE_TEXT", "INT32", "UINT64", "BOOL")
# The C types of the kinds that are not texts; a flag is passed as a number.
C_NUMBER_TYPES = {"INT32": "int32_t", "UINT64": "uint64_t", "BOOL": "int32_t"}


class TableError(Exception):
    pass


@dataclass(frozen=True)
class Argument:
    kind: str  # one of KINDS
    name: str  # the C interface's parameter name

    @property
    def is_text(self) -> bool:
        return self.kind in ("TEXT", "MAYBE_TEXT")


@dataclass(frozen=True)
class Event:
    member: str  # OnLoginFailed
    name: str  # LoginFailed
    cname: str  # login_failed
    subscriber: str  # EventLoginFailed
    arguments: Tuple[Argument, ...]


_ROW = re.compile(
    r"X\(\s*(\w+)\s*,\s*(\w+)\s*,\s*([a-z0-9_]+)\s*,\s*(\w+)\s*,\s*\(((?:[^()]|\([^()]*\))*)\)\s*\)")
_ARGUMENT = re.compile(r"ZEMLOGIN_(\w+)\(\s*(\w+)\s*\)")


def macro_body(text: str, macro: str, table: Path) -> str:
    """The rows of `#define <macro>(X)`, its continued lines joined."""
    match = re.search(rf"#define {macro}\(X\)((?:.*\\\n)*.*)", text)
    if not match:
        raise TableError(f"{table}: no #define {macro}(X)")
    return match.group(1).replace("\\\n", " ")


def c_parameters(arguments, numbers: str = "") -> List[str]:
    """The C parameters of `arguments` (each with `kind`, `name`, `is_text`): a
    text as its pointer and length; `numbers` prefixes the fixed-width types
    ("std::" in C++)."""
    parameters = []
    for argument in arguments:
        if argument.is_text:
            parameters += [f"const zemlogin_char16* {argument.name}", f"{numbers}size_t {argument.name}Length"]
        else:
            parameters.append(f"{numbers}{C_NUMBER_TYPES[argument.kind]} {argument.name}")
    return parameters


def _arguments(event: str, spelled: str) -> Tuple[Argument, ...]:
    parts = [part.strip() for part in spelled.split(",") if part.strip()]
    arguments = []
    for part in parts:
        match = _ARGUMENT.fullmatch(part)
        if not match or match.group(1) not in KINDS:
            raise TableError(f"{TABLE}: event {event}: {part!r} is not one of "
                             + ", ".join(f"ZEMLOGIN_{kind}(name)" for kind in KINDS))
        arguments.append(Argument(match.group(1), match.group(2)))
    names = [argument.name for argument in arguments]
    if len(set(names)) != len(names):
        raise TableError(f"{TABLE}: event {event} names an argument twice: {names}")
    return tuple(arguments)


def read_events(root: Path) -> List[Event]:
    """The table's events, in its order."""
    body = macro_body((root / TABLE).read_text(encoding="utf-8"), "ZEMLOGIN_EVENT_TABLE", TABLE)
    events = []
    rest = body
    for match in _ROW.finditer(body):
        member, name, cname, subscriber, spelled = match.groups()
        events.append(Event(member, name, cname, subscriber, _arguments(member, spelled)))
        rest = rest.replace(match.group(0), "", 1)
    if rest.strip():
        raise TableError(f"{TABLE}: not a row of five columns: {rest.strip()[:120]}")
    if not events:
        raise TableError(f"{TABLE}: the table has no rows")
    return events
