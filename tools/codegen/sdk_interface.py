"""Reads the SDK object's operations, slot by slot, from src/sdk/login_proxy.h.

Each slot is declared there in order, after its number in a comment:
`/* 13 */ virtual void QUON_CALL SendLoginRequest(...) = 0;`. A slot the
bridge does not call is `Reserved<number>`.
"""

import re
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Tuple

from event_table import TableError

INTERFACE = Path("src/sdk/login_proxy.h")

_SLOT = re.compile(
    r"/\*\s*(\d+)\s*\*/\s*virtual\s+(.+?)\s*QUON_CALL\s+(\w+)\s*\(([^)]*)\)\s*=\s*0\s*;")


@dataclass(frozen=True)
class Slot:
    number: int
    name: str  # SendLoginRequest, or Reserved12
    result: str  # void
    parameters: Tuple[Tuple[str, str], ...]  # (type, name) in order

    @property
    def reserved(self) -> bool:
        return self.name == f"Reserved{self.number}"


def _parameters(spelled: str) -> Tuple[Tuple[str, str], ...]:
    spelled = " ".join(spelled.split())
    if not spelled:
        return ()
    parameters = []
    for part in spelled.split(","):
        match = re.fullmatch(r"(.*?[\s*&])(\w+)", part.strip())
        if not match:
            raise TableError(f"{INTERFACE}: a parameter without a name: {part.strip()!r}")
        parameters.append((match.group(1).strip(), match.group(2)))
    return tuple(parameters)


def read_slots(root: Path) -> List[Slot]:
    """The operations of ILoginProxy in slot order, checked to number 0, 1, 2, ..."""
    text = (root / INTERFACE).read_text(encoding="utf-8")
    body = re.search(r"class ILoginProxy \{(.*?)\n\};", text, re.S)
    if not body:
        raise TableError(f"{INTERFACE}: no class ILoginProxy")
    slots = []
    for match in _SLOT.finditer(body.group(1)):
        number, result, name, parameters = match.groups()
        if int(number) != len(slots):
            raise TableError(f"{INTERFACE}: {name} is numbered {number}; slot {len(slots)} comes next")
        if name.startswith("Reserved") and name != f"Reserved{number}":
            raise TableError(f"{INTERFACE}: slot {number} is reserved as {name}")
        slots.append(Slot(int(number), name, " ".join(result.split()), _parameters(parameters)))
    if not slots:
        raise TableError(f"{INTERFACE}: ILoginProxy declares no slot")
    return slots


def by_name(slots: List[Slot]) -> Dict[str, Slot]:
    return {slot.name: slot for slot in slots if not slot.reserved}
