"""What the SDK stand-ins take from the SDK object's slots (src/sdk/login_proxy.h).

- src/sdk/login_proxy.h, region "reserved slots": QUON_RESERVED_SLOTS(X), the
  reserved slots' numbers, with which the stand-ins built on ILoginProxy
  (tools/sim_sdk, bench/bench_sdk.cpp) declare their empty overrides;
- the slot numbers of the operations, for the SDK test double and its hosts:
  tests/sdk_double/sdk_double_abi.h, tests/c_api/sdk_slots.h and
  bindings/dotnet/tests/SdkDouble.cs, each region "slots";
- tests/sdk_double/sdk_double_object.cpp, region "recorded slots": the table
  entries of the operations that only record their arguments (those returning
  nothing) or answer a scripted text (those returning a text). An operation of
  another shape is written by hand in that file, outside the region.
"""

import re
from pathlib import Path
from typing import List

from event_table import TableError
from sdk_interface import INTERFACE, Slot, read_slots

ABI = "tests/sdk_double/sdk_double_abi.h"
C_SLOTS = "tests/c_api/sdk_slots.h"
DOTNET_SLOTS = "bindings/dotnet/tests/SdkDouble.cs"
DOUBLE_TABLE = "tests/sdk_double/sdk_double_object.cpp"

# How the double names each parameter type of login_proxy.h in its entries.
_DOUBLE_TYPES = {
    "const char*": "Text",
    "std::uint64_t": "U64",
    "std::int32_t": "I32",
    "quonThirdLoginStyle": "I32",
    "bool": "bool",
    "const ThirdLoginOption*": "const ThirdLoginOption*",
}


def upper_snake(name: str) -> str:
    """SendVQTicketLoginRequest -> SEND_VQ_TICKET_LOGIN_REQUEST, LoginH5Data -> LOGIN_H5_DATA."""
    words = re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name)
    return words.upper()


def reserved_region(slots: List[Slot]) -> str:
    entries = [f"X({slot.number})" for slot in slots if slot.reserved]
    lines = ["#define QUON_RESERVED_SLOTS(X)"]
    for entry in entries:
        if len(lines[-1]) + 1 + len(entry) > 96:
            lines.append(" ")
        lines[-1] += " " + entry
    # The backslashes in the column clang-format puts them in; the list itself
    # is laid out here (clang-format would read it as one expression).
    body = "".join(f"{line:<99}\\\n" for line in lines[:-1]) + lines[-1] + "\n"
    return "// clang-format off\n" + body + "// clang-format on\n"


def abi_region(slots: List[Slot]) -> str:
    named = [slot for slot in slots if not slot.reserved]
    return (f"inline constexpr int kSlotCount = {len(slots)};\n\n"
            "// Slot numbers of the SDK object's operations, fixed by the SDK.\n"
            "enum Slot : int {\n"
            + "".join(f"  k{slot.name} = {slot.number},\n" for slot in named)
            + "};\n")


def c_region(slots: List[Slot]) -> str:
    named = [slot for slot in slots if not slot.reserved]
    width = max(len(f"  X(SLOT_{upper_snake(slot.name)}, {slot.name})") for slot in named) + 1
    names = "".join(f"{f'  X(SLOT_{upper_snake(slot.name)}, {slot.name})':<{width}}\\\n"
                    for slot in named[:-1])
    names += f"  X(SLOT_{upper_snake(named[-1].name)}, {named[-1].name})\n"
    return ("enum {\n"
            + ",\n".join(f"  SLOT_{upper_snake(slot.name)} = {slot.number}" for slot in named)
            + "\n};\n\n"
            "/* SDK_SLOT_NAMES(X) calls X(constant, Name) once per slot above, with the\n"
            " * operation's name as the SDK spells it. */\n"
            "/* clang-format off */\n"
            f"{'#define SDK_SLOT_NAMES(X)':<{width}}\\\n{names}"
            "/* clang-format on */\n")


def dotnet_region(slots: List[Slot]) -> str:
    return "".join(f"        public const int {slot.name} = {slot.number};\n"
                   for slot in slots if not slot.reserved)


def double_region(root: Path, slots: List[Slot]) -> str:
    text = (root / DOUBLE_TABLE).read_text(encoding="utf-8")
    outside = re.sub(r"generated: recorded slots begin.*?generated: recorded slots end", "", text,
                     flags=re.S)
    by_hand = {int(number) for number in re.findall(r"\bt\[(\d+)\] = Entry\(", outside)}
    lines = []
    for slot in slots:
        if slot.reserved or slot.number in by_hand:
            continue
        types = []
        for type_, name in slot.parameters:
            if type_ not in _DOUBLE_TYPES:
                raise TableError(f"{INTERFACE}: {slot.name}: the SDK double records no {type_}"
                                 f" ({name}); write its entry in {DOUBLE_TABLE} by hand")
            types.append(_DOUBLE_TYPES[type_])
        if slot.result == "void":
            template = "Recorded"
        elif slot.result == "const char*":
            template = "TextQuery"
        else:
            raise TableError(f"{INTERFACE}: {slot.name} returns {slot.result}: write its entry in"
                             f" {DOUBLE_TABLE} by hand, as t[{slot.number}] = Entry(&...);")
        arguments = ", ".join([f"k{slot.name}"] + types)
        lines.append(f"  t[{slot.number}] = Entry(&{template}<{arguments}>);\n")
    return "".join(lines)


def outputs(root: Path):
    slots = read_slots(root)
    return {
        (str(INTERFACE), "reserved slots"): reserved_region(slots),
        (ABI, "slots"): abi_region(slots),
        (C_SLOTS, "slots"): c_region(slots),
        (DOTNET_SLOTS, "slots"): dotnet_region(slots),
        (DOUBLE_TABLE, "recorded slots"): double_region(root, slots),
    }
