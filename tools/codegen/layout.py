"""Lays out generated lines the way the tree's hand-written code is laid out."""

from typing import List, Sequence

WIDTH = 100


def pack(items: Sequence[str], first: str, rest: str, tail: str, width: int) -> List[str]:
    """`items` comma-separated after `first`, as many on a line as fit, the
    following lines starting with `rest`; `)tail` closes the last."""
    lines, current, empty = [], first, True
    for index, item in enumerate(items):
        piece = item + ("," if index + 1 < len(items) else ")" + tail)
        if not empty and len(current) + 1 + len(piece) > width:
            lines.append(current)
            current, empty = rest + piece, False
        else:
            current += ("" if empty else " ") + piece
            empty = False
    if empty:
        current += ")" + tail
    lines.append(current)
    return lines


def call(indent: str, head: str, items: Sequence[str], tail: str = "", width: int = WIDTH) -> List[str]:
    """`head(items...)tail`: on one line if it fits, else packed after the parenthesis,
    or on the lines below it, indented four more, when that takes fewer lines."""
    one = f"{indent}{head}({', '.join(items)}){tail}"
    if len(one) <= width:
        return [one]
    aligned = pack(items, f"{indent}{head}(", " " * (len(indent) + len(head) + 1), tail, width)
    below = indent + "    "
    below = [f"{indent}{head}("] + pack(items, below, below, tail, width)
    if all(len(line) <= width for line in aligned) and len(aligned) <= len(below):
        return aligned
    return below


def comment(indent: str, lead: str, lines: Sequence[str]) -> List[str]:
    """A line comment (`lead` is "///" or "//") of the given lines."""
    return [f"{indent}{lead} {line}".rstrip() for line in lines]


def block_comment(lines: Sequence[str]) -> List[str]:
    """A C doc comment /** ... */ of the given lines."""
    if len(lines) == 1:
        return [f"/** {lines[0]} */"]
    return [f"/** {lines[0]}"] + [f" * {line}" for line in lines[1:-1]] + [f" * {lines[-1]} */"]
