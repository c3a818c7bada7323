"""Reads the request table (src/wrapper/request_table.h) for the generators.

The table is a C macro, one X(Method, cname, Policy, Slot, (Arguments...)) row
per request, each argument a kind and the C interface's name, then the host's
name where it differs: ZEMLOGIN_TEXT(mobile, sMobile). This reads the rows as
the preprocessor would see them, with what each row names elsewhere (its
failure policy row, its SDK slot, its documentation), and refuses anything it
cannot find with the row that names it, so that a mistyped row fails the
generation, not a compiler far downstream.
"""

import re
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Tuple

from event_table import TableError, macro_body

TABLE = Path("src/wrapper/request_table.h")
DOCS = Path("src/wrapper/request_docs.txt")
POLICY = Path("src/wrapper/failure_policy.h")
KINDS = ("TEXT", "SECRET", "INT32", "UINT64")


@dataclass(frozen=True)
class Argument:
    kind: str  # one of KINDS
    name: str  # the C interface's parameter name
    host_name: str  # the C++ layer's and .NET's parameter name

    @property
    def is_text(self) -> bool:
        return self.kind in ("TEXT", "SECRET")


@dataclass(frozen=True)
class Request:
    method: str  # SendLoginRequest
    cname: str  # send_login_request_ex
    policy: str  # kSendLoginRequest
    slot: str  # SendLoginRequestEx
    arguments: Tuple[Argument, ...]
    quiet: bool  # the policy row is OnFailure::kQuiet
    cpp_docs: Tuple[str, ...]
    dotnet_docs: Tuple[str, ...]

    @property
    def function(self) -> str:
        return "zemlogin_" + self.cname


_ROW = re.compile(
    r"X\(\s*(\w+)\s*,\s*([a-z0-9_]+)\s*,\s*(\w+)\s*,\s*(\w+)\s*,\s*\(((?:[^()]|\([^()]*\))*)\)\s*\)")
_ARGUMENT = re.compile(r"ZEMLOGIN_(\w+)\(\s*(\w+)\s*(?:,\s*(\w+)\s*)?\)")
_POLICY_ROW = re.compile(r"inline constexpr OnFailure (k\w+) = OnFailure::(k\w+);")


def _arguments(request: str, spelled: str) -> Tuple[Argument, ...]:
    # Split at the commas between the kinds, not those inside one.
    parts = [part.strip() for part in re.findall(r"ZEMLOGIN_\w+\([^()]*\)|[^,\s][^,]*", spelled)]
    arguments = []
    for part in parts:
        match = _ARGUMENT.fullmatch(part)
        if not match or match.group(1) not in KINDS:
            raise TableError(f"{TABLE}: request {request}: {part!r} is not one of "
                             + ", ".join(f"ZEMLOGIN_{kind}(name[, hostName])" for kind in KINDS))
        kind, name, host_name = match.groups()
        arguments.append(Argument(kind, name, host_name or name))
    for names in ([a.name for a in arguments], [a.host_name for a in arguments]):
        if len(set(names)) != len(names):
            raise TableError(f"{TABLE}: request {request} names an argument twice: {names}")
    return tuple(arguments)


def read_policies(root: Path) -> Dict[str, str]:
    """Each row of failure_policy.h: its name and its OnFailure value."""
    return dict(_POLICY_ROW.findall((root / POLICY).read_text(encoding="utf-8")))


def read_docs(root: Path) -> Dict[str, Tuple[Tuple[str, ...], Tuple[str, ...]]]:
    """cname -> (C++ doc lines, .NET doc lines) of request_docs.txt."""
    docs: Dict[str, Tuple[List[str], List[str]]] = {}
    cname = None
    section = None
    for number, line in enumerate((root / DOCS).read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("#") or not line.strip():
            continue
        header = re.fullmatch(r"\[([a-z0-9_]+)\]", line)
        if header:
            cname = header.group(1)
            if cname in docs:
                raise TableError(f"{DOCS}:{number}: [{cname}] is documented twice")
            docs[cname] = ([], [])
            section = None
        elif line in ("C++:", ".NET:"):
            if cname is None:
                raise TableError(f"{DOCS}:{number}: {line} before the first [request]")
            section = 0 if line == "C++:" else 1
        elif section is None:
            raise TableError(f"{DOCS}:{number}: a line outside a C++: or .NET: section")
        else:
            docs[cname][section].append(line.rstrip())
    return {name: (tuple(cpp), tuple(dotnet)) for name, (cpp, dotnet) in docs.items()}


def read_requests(root: Path, slots) -> List[Request]:
    """The table's requests, in its order, each checked against what it names.

    `slots` are the SDK object's operations by name (sdk_interface.read_slots).
    """
    body = macro_body((root / TABLE).read_text(encoding="utf-8"), "ZEMLOGIN_REQUEST_TABLE", TABLE)
    policies = read_policies(root)
    docs = read_docs(root)
    requests = []
    rest = body
    for match in _ROW.finditer(body):
        method, cname, policy, slot, spelled = match.groups()
        rest = rest.replace(match.group(0), "", 1)
        where = f"{TABLE}: request {cname}"
        if policy not in policies:
            raise TableError(f"{where}: {POLICY} has no row {policy}")
        if policies[policy] not in ("kQuiet", "kReported"):
            raise TableError(f"{where}: a request is quiet or reported, not {policies[policy]}")
        if slot not in slots:
            raise TableError(f"{where}: sdk/login_proxy.h has no operation {slot}"
                             " (name the reserved slot there first)")
        if cname not in docs:
            raise TableError(f"{where}: {DOCS} has no [{cname}] block (its C++ and .NET"
                             " documentation)")
        cpp_docs, dotnet_docs = docs.pop(cname)
        if not cpp_docs or not dotnet_docs:
            raise TableError(f"{DOCS}: [{cname}] needs both its C++: and its .NET: lines")
        requests.append(Request(method, cname, policy, slot, _arguments(cname, spelled),
                                policies[policy] == "kQuiet", cpp_docs, dotnet_docs))
    if rest.strip():
        raise TableError(f"{TABLE}: not a row of five columns: {rest.strip()[:120]}")
    if not requests:
        raise TableError(f"{TABLE}: the table has no rows")
    if docs:
        raise TableError(f"{DOCS}: documents requests the table lacks: {', '.join(sorted(docs))}")
    cnames = [request.cname for request in requests]
    if len(set(cnames)) != len(cnames):
        raise TableError(f"{TABLE}: a C name stands in two rows: {cnames}")
    return requests
