"""The code the request table makes, on every side of the C interface.

- src/capi/c_interface_requests.cpp: the C entry points, whole;
- include/zemlogin/login_wrapper.h, region "requests": the C++ layer's request
  methods, with their documentation from request_docs.txt;
- src/Kelvara.def, region "requests": their export lines;
- bindings/dotnet/src/NativeMethods.Requests.g.cs: their imports, each under
  the C declaration it binds;
- bindings/dotnet/src/LoginWrapper.Requests.g.cs: the .NET requests.

The C declarations in zemlogin.h are written by hand with their
documentation; this checks each against its row (its parameters, and its
"Caught." note against the failure policy) and fails naming what differs.
"""

import re
from pathlib import Path
from typing import List

import layout
from c_format import formatted
from event_table import TableError
from event_table import c_parameters as argument_parameters
from request_table import TABLE, DOCS, Request, read_requests
from sdk_interface import by_name, read_slots

C_HEADER = Path("include/zemlogin/zemlogin.h")
C_FILE = "src/capi/c_interface_requests.cpp"
CPP_LAYER = "include/zemlogin/login_wrapper.h"
DEF_FILE = "src/Kelvara.def"
IMPORTS = "bindings/dotnet/src/NativeMethods.Requests.g.cs"
DOTNET = "bindings/dotnet/src/LoginWrapper.Requests.g.cs"

GENERATED_BY = f"tools/codegen/generate.py from {TABLE}"


# ---- Formatting -----------------------------------------------------------------

def wrap_call(indent: str, head: str, arguments: List[str], tail: str, width: int = 120) -> List[str]:
    """`head(arguments)tail`, broken after a comma where a line would pass `width`,
    each further line aligned under the first argument."""
    first = indent + head + "("
    return layout.pack(arguments, first, " " * len(first), tail, width)


# ---- The C declaration of each request ------------------------------------------

def c_parameters(request: Request, numbers: str = "") -> List[str]:
    """The C function's parameters; `numbers` prefixes the fixed-width types
    ("std::" in C++)."""
    return ["zemlogin_wrapper* wrapper"] + argument_parameters(request.arguments, numbers)


def c_declaration(request: Request) -> str:
    return f"void {request.function}({', '.join(c_parameters(request))});"


def _squeezed(text: str) -> str:
    return re.sub(r"\s*([(),*])\s*", r"\1", " ".join(text.split()))


def check_c_header(root: Path, requests: List[Request]) -> None:
    """Each request declared in zemlogin.h as its row says, documented, with the
    notes of its policy row; the message names every request that is not."""
    text = (root / C_HEADER).read_text(encoding="utf-8")
    problems = []
    for request in requests:
        match = re.search(r"/\*\*((?:(?!\*/).)*)\*/\s*ZEMLOGIN_C_API\s+void\s+ZEMLOGIN_CALL\s+"
                          + request.function + r"\s*\(([^)]*)\)\s*;", text, re.S)
        expected = ", ".join(c_parameters(request))
        if not match:
            problems.append(f"{request.function}: no documented declaration; write\n"
                            f"      /** ... */\n"
                            f"      ZEMLOGIN_C_API void ZEMLOGIN_CALL {request.function}({expected});")
            continue
        docs, parameters = match.groups()
        if _squeezed(parameters) != _squeezed(expected):
            problems.append(f"{request.function}: declared ({' '.join(parameters.split())}),"
                            f" the table makes ({expected})")
        caught = "Caught." in docs
        if caught != request.quiet:
            problems.append(f"{request.function}: its documentation "
                            + ("says \"Caught.\" but" if caught else "lacks \"Caught.\" although")
                            + f" its row {request.policy} is "
                            + ("quiet" if request.quiet else "reported"))
        if "Reports" not in docs:
            problems.append(f"{request.function}: its documentation lacks \"Reports its failures\"")
    if problems:
        raise TableError(f"{C_HEADER} disagrees with {TABLE}:\n  " + "\n  ".join(problems))


# ---- src/capi -------------------------------------------------------------------

def c_entry_point(request: Request) -> str:
    secrets = []
    passed = []
    for argument in request.arguments:
        if argument.kind == "SECRET":
            secrets.append(f"const SecretIn {argument.name}Copy({argument.name}, "
                           f"{argument.name}Length);")
            passed.append(f"{argument.name}Copy.get()")
        elif argument.is_text:
            passed.append(f"In({argument.name}, {argument.name}Length)")
        else:
            passed.append(argument.name)
    call = f"core.{request.method}({', '.join(passed)});"
    capture = "[&]" if request.arguments else "[]"
    return (f"void ZEMLOGIN_CALL {request.function}("
            + ", ".join(c_parameters(request, "std::")) + ") {\n"
            f"  Run<failure_policy::{request.policy}>(wrapper, \"{request.function}\", "
            f"{capture}(WrapperCore& core) {{\n"
            + "".join(f"    {line}\n" for line in secrets)
            + f"    {call}\n  }});\n}}\n")


def c_file(root: Path, requests: List[Request]) -> str:
    secrets = any(a.kind == "SECRET" for r in requests for a in r.arguments)
    text = ("// C interface: login and registration requests, one per row of\n"
            "// wrapper/request_table.h, each run under its row of wrapper/failure_policy.h,\n"
            "// which says which report their failures. Generated by tools/codegen/generate.py:\n"
            "// edit the table and run it again.\n"
            "#include <cstdint>\n\n"
            "#include \"capi/c_interface.h\"\n\n"
            "using ZemLogin::WrapperCore;\n"
            "using ZemLogin::cinterface::In;\n"
            "using ZemLogin::cinterface::Run;\n"
            + ("using ZemLogin::cinterface::SecretIn;\n" if secrets else "")
            + "namespace failure_policy = ZemLogin::failure_policy;\n\n"
            "extern \"C\" {\n\n"
            + "\n".join(c_entry_point(request) for request in requests)
            + "\n}  // extern \"C\"\n")
    return formatted(root, C_FILE, text)


# ---- The C++ layer --------------------------------------------------------------

def host_arguments(request: Request, text) -> List[str]:
    """What a host layer passes to the C function: `text(name)` for a text (its
    units and their count), the number itself for a number."""
    passed = []
    for argument in request.arguments:
        passed += text(argument.host_name) if argument.is_text else [argument.host_name]
    return passed

def cpp_method(request: Request) -> str:
    parameters = [("std::" + a.kind.lower() + "_t " if not a.is_text else "const HostString& ")
                  + a.host_name for a in request.arguments]
    passed = ["m_handle"] + host_arguments(
        request, lambda name: [f"detail::Data({name})", f"detail::Size({name})"])
    return ("".join(f"/// {line}\n" if line else "///\n" for line in request.cpp_docs)
            + f"void {request.method}({', '.join(parameters)}) {{\n"
            f"  Checked([&] {{ {request.function}({', '.join(passed)}); }});\n}}\n")


def cpp_region(root: Path, requests: List[Request]) -> str:
    body = "".join(cpp_method(request) for request in requests)
    # Laid out inside a class, as the region stands in LoginWrapper.
    laid_out = formatted(root, CPP_LAYER, "class LoginWrapper {\n public:\n" + body + "};\n")
    lines = laid_out.splitlines(keepends=True)
    return "".join(lines[2:-1])


# ---- Kelvara.def ----------------------------------------------------------------

def def_region(requests: List[Request]) -> str:
    return "".join(f"    {request.function}\n" for request in requests)


# ---- .NET -----------------------------------------------------------------------

def _header(purpose: List[str]) -> str:
    return ("// <auto-generated>\n"
            f"// Written by {GENERATED_BY}\n"
            f"// (with {DOCS}); edit those and run the script again.\n"
            "// </auto-generated>\n"
            + "".join(f"// {line}\n" if line else "//\n" for line in purpose))


def dotnet_imports(requests: List[Request]) -> str:
    lines = []
    for request in requests:
        parameters = ["IntPtr wrapper"]
        for argument in request.arguments:
            if argument.is_text:
                parameters += [f"char* {argument.name}", f"nuint {argument.name}Length"]
            else:
                parameters.append(("int " if argument.kind == "INT32" else "ulong ") + argument.name)
        lines.append(f"        // {c_declaration(request)}")
        lines.append("        [LibraryImport(Library), UnmanagedCallConv(CallConvs = [typeof(CallConvCdecl)])]")
        lines += wrap_call("        ", f"internal static partial void {request.function}",
                           parameters, ";")
    return (_header(["The requests of the bridge's C interface (include/zemlogin/zemlogin.h), each",
                     "under the C declaration it binds; NativeMethods.cs says how they are called."])
            + "using System;\n"
            "using System.Runtime.CompilerServices;\n"
            "using System.Runtime.InteropServices;\n\n"
            "namespace ZemLogin\n{\n"
            "    internal static unsafe partial class NativeMethods\n    {\n"
            + "\n".join(lines) + "\n"
            "    }\n}\n")


_EXCEPTIONS_REPORTED = (
    '<exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>',
    '<exception cref="BridgeFailureException">The bridge or the SDK failed inside the call.</exception>',
    '<exception cref="System.OutOfMemoryException">Memory ran out inside the call.</exception>',
)
_EXCEPTIONS_QUIET = (
    '<exception cref="System.ObjectDisposedException">The wrapper was disposed.</exception>',
    '<exception cref="BridgeFailureException">A failure other than an exception of the C++'
    ' standard family inside the bridge or the SDK (which ends the request quietly).</exception>',
)


def dotnet_method(request: Request) -> List[str]:
    docs = request.dotnet_docs + (_EXCEPTIONS_QUIET if request.quiet else _EXCEPTIONS_REPORTED)
    parameters = [("string? " if a.is_text else "int " if a.kind == "INT32" else "ulong ")
                  + a.host_name for a in request.arguments]
    lines = [f"        /// {line}" if line else "        ///" for line in docs]
    lines += [f"        public void {request.method}({', '.join(parameters)})",
              "        {",
              "            using BridgeCall call = m_handle.Enter();"]
    texts = [a for a in request.arguments if a.is_text]
    passed = ["call.Wrapper"] + host_arguments(
        request, lambda name: [f"{name}Units", f"HostText.Length({name})"])
    indent = "                " if texts else "            "
    lines += [f"            fixed (char* {a.host_name}Units = {a.host_name})" for a in texts]
    if texts:
        lines.append("            {")
    lines += wrap_call(indent, f"NativeMethods.{request.function}", passed, ";")
    lines.append(indent + "call.ThrowIfFailed();")
    if texts:
        lines.append("            }")
    lines.append("        }")
    return lines


def dotnet_requests(requests: List[Request]) -> str:
    methods = ["\n".join(dotnet_method(request)) for request in requests]
    return (_header(["LoginWrapper's requests, one per row of the table: each pins its strings, calls",
                     "the bridge inside a BridgeCall and throws how the call ended. What they share",
                     "and the requests of a shape of their own are in LoginWrapper.Requests.cs."])
            + "#nullable enable\n\n"
            "namespace ZemLogin\n{\n"
            "    public sealed unsafe partial class LoginWrapper\n    {\n"
            + "\n\n".join(methods) + "\n"
            "    }\n}\n")


# ---- The driver's entry ---------------------------------------------------------

def outputs(root: Path):
    requests = read_requests(root, by_name(read_slots(root)))
    check_c_header(root, requests)
    return {
        C_FILE: c_file(root, requests),
        (CPP_LAYER, "requests"): cpp_region(root, requests),
        (DEF_FILE, "requests"): def_region(requests),
        IMPORTS: dotnet_imports(requests),
        DOTNET: dotnet_requests(requests),
    }
