"""The event table's code on the native side.

- include/zemlogin/zemlogin.h: per event, its handler type and setter (the
  region below the event's hand-written comment);
- src/Kelvara.def: the setters' export lines;
- include/zemlogin/events.h: the subscriber types;
- include/zemlogin/login_wrapper.h: the `Raise<Name>` trampolines the bridge
  calls, and the LoginWrapper events.
"""

import textwrap
from pathlib import Path

import layout
from event_docs import read_docs, region
from event_table import c_parameters, read_events

HEADER = "include/zemlogin/zemlogin.h"
DEF = "src/Kelvara.def"
SUBSCRIBERS = "include/zemlogin/events.h"
CPP_LAYER = "include/zemlogin/login_wrapper.h"

# Trampolines written by hand in login_wrapper.h: the log line's is copied
# into the wrapper's kept buffer instead of a new string per line.
HAND_WRITTEN_RAISES = ("SDKLogMsg",)

_CPP_TYPES = {"TEXT": "const HostString&", "MAYBE_TEXT": "const HostString&", "INT32": "std::int32_t",
              "UINT64": "std::uint64_t", "BOOL": "bool"}


def _parameters(event, std=""):
    """The handler's parameters after `user`, as the C interface declares them."""
    return c_parameters(event.arguments, std)


def c_declarations(event):
    handler = f"zemlogin_{event.cname}_handler"
    lines = layout.call("", f"typedef int32_t(ZEMLOGIN_CALL* {handler})",
                        ["void* user"] + _parameters(event), ";")
    lines += layout.block_comment(textwrap.wrap(
        f"Installs the {handler} above with the `user` pointer it is called with; a null handler "
        "removes it.", layout.WIDTH - 6))
    lines += layout.call("", f"ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_{event.cname}_handler",
                         ["zemlogin_wrapper* wrapper", f"{handler} handler", "void* user"], ";")
    return "".join(line + "\n" for line in lines)


def _raise(event):
    arguments = []
    for argument in event.arguments:
        if argument.is_text:
            arguments.append(f"detail::In({argument.name}, {argument.name}Length)")
        elif argument.kind == "BOOL":
            arguments.append(f"{argument.name} != 0")
        else:
            arguments.append(argument.name)
    lines = layout.call("  ", f"static std::int32_t ZEMLOGIN_CALL Raise{event.name}",
                        ["void* self"] + _parameters(event, "std::"), " noexcept {")
    lines.append("    return detail::Contain(self, [&] {")
    lines += layout.call("      ", f"static_cast<LoginWrapper*>(self)->{event.member}.Raise", arguments, ";")
    lines += ["    });", "  }"]
    return lines


def _event_member(event, docs):
    lines = layout.comment("  ", "///", docs.cpp_event)
    declaration = f"  Event<LoginWrapper, {event.subscriber}> {event.member}{{"
    initialiser = f"m_subscriptionLock, {event.member}Hook()}};"
    if len(declaration) + len(initialiser) <= layout.WIDTH:
        lines.append(declaration + initialiser)
    else:
        lines += [declaration, "      " + initialiser]
    return lines


def _subscriber(event, docs):
    types = [_CPP_TYPES[argument.kind] for argument in event.arguments]
    return (layout.comment("", "///", docs.cpp_subscriber)
            + layout.call("", "ZEMLOGIN_SUBSCRIBER_TYPE", [event.subscriber] + types, ";"))


def _text(lines):
    return "".join(line + "\n" for line in lines)


def outputs(root: Path):
    events = read_events(root)
    docs = read_docs(root, events)
    files = {(HEADER, region(event)): c_declarations(event) for event in events}
    files[(DEF, "event setters")] = _text(
        sorted(f"    zemlogin_set_{event.cname}_handler" for event in events))
    files[(SUBSCRIBERS, "subscribers")] = _text(
        [line for event in events for line in _subscriber(event, docs[event.member])])
    files[(CPP_LAYER, "raises")] = _text(
        [line for event in events if event.name not in HAND_WRITTEN_RAISES for line in _raise(event)])
    files[(CPP_LAYER, "events")] = _text(
        [line for event in events for line in _event_member(event, docs[event.member])])
    return files
