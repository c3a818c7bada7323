"""The documentation of each event for the code made from the event table.

The C interface's words stand in zemlogin.h, hand-written: the doc comment
above each event's generated region, which the C++ layer and the .NET binding
fall back on. Their own words, where they differ, stand in event_docs.txt
beside this script (its header describes the format).
"""

import html
import re
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional

from event_table import Event, TableError

HEADER = Path("include/zemlogin/zemlogin.h")
DOCS = Path("tools/codegen/event_docs.txt")

_ENTRY = re.compile(r"  (C\+\+ event|C\+\+ subscriber|\.NET event|\.NET delegate|\.NET (\w+)(?: as (\w+))?): (.*)")


@dataclass
class Docs:
    cpp_event: List[str]
    cpp_subscriber: List[str]
    dotnet_event: List[str]
    dotnet_delegate: List[str]
    # per argument of the table: the .NET name and its doc (None: none)
    dotnet_arguments: Dict[str, tuple] = field(default_factory=dict)


def region(event: Event) -> str:
    """The name of an event's region in zemlogin.h."""
    return f"event {event.cname}"


def header_doc(root: Path, event: Event) -> List[str]:
    """The hand-written comment above the event's region in zemlogin.h, as lines of text."""
    lines = (root / HEADER).read_text(encoding="utf-8").splitlines()
    marker = f"generated: {region(event)} begin"
    begins = [i for i, line in enumerate(lines) if marker in line]
    missing = (f"{HEADER}: event {event.member} has no documentation: write the comment that says "
               f"when its handler is called and what its arguments are, /** ... */, followed by the "
               f"lines /* {marker} */ and /* generated: {region(event)} end */, then run "
               f"python3 tools/codegen/generate.py")
    if len(begins) != 1:
        raise TableError(missing)
    end = begins[0] - 1
    if end < 0 or not lines[end].rstrip().endswith("*/"):
        raise TableError(missing)
    start = end
    while start >= 0 and "/*" not in lines[start]:
        start -= 1
    if start < 0 or not lines[start].lstrip().startswith("/**"):
        raise TableError(missing)
    text = []
    for line in lines[start:end + 1]:
        line = line.strip()
        line = re.sub(r"^/\*\*\s?", "", line)
        line = re.sub(r"\s*\*/$", "", line)
        line = re.sub(r"^\*\s?", "", line)
        if line:
            text.append(line)
    if not text:
        raise TableError(missing)
    return text


def _read_file(root: Path) -> Dict[str, Dict[str, list]]:
    path = root / DOCS
    blocks: Dict[str, Dict[str, list]] = {}
    member: Optional[str] = None
    current: Optional[list] = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        if not line.startswith(" "):
            member, current = line.strip(), None
            blocks[member] = {}
            continue
        entry = _ENTRY.fullmatch(line)
        if entry and member is not None:
            key = entry.group(1) if not entry.group(2) else ".NET argument " + entry.group(2)
            current = [entry.group(3), entry.group(4)] if entry.group(2) else [entry.group(4)]
            blocks[member][key] = current
        elif line.startswith("    ") and current is not None:
            current.append(line.strip())
        else:
            raise TableError(f"{DOCS}:{number}: not an entry of the format its header describes")
    return blocks


def read_docs(root: Path, events: List[Event]) -> Dict[str, Docs]:
    """Per event member, its documentation on each side."""
    blocks = _read_file(root)
    unknown = sorted(set(blocks) - {event.member for event in events})
    if unknown:
        raise TableError(f"{DOCS}: documents events the table lacks: {', '.join(unknown)}")
    result = {}
    for event in events:
        block = blocks.get(event.member, {})
        header = header_doc(root, event)  # required even where the other sides have words
        names = ", ".join(argument.name for argument in event.arguments)
        arguments = {}
        for argument in event.arguments:
            given = block.get(".NET argument " + argument.name)
            arguments[argument.name] = (given[0] or argument.name, given[1:]) if given else (argument.name, None)
        result[event.member] = Docs(
            cpp_event=block.get("C++ event") or [f"({names}): {header[0]}"] + header[1:],
            cpp_subscriber=block.get("C++ subscriber") or [
                f"A subscriber of LoginWrapper::{event.member}: ({names})."],
            dotnet_event=block.get(".NET event") or [html.escape(line, quote=False) for line in header],
            dotnet_delegate=block.get(".NET delegate") or [
                f'Subscriber of <see cref="LoginWrapper.{event.member}"/>.'],
            dotnet_arguments=arguments)
    return result
