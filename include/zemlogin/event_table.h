/// @file
/// @brief The events in one list, from which every layer gets its per-event code.
///
/// Hosts read the events in zemlogin.h (the C interface), login_wrapper.h (the
/// C++ layer) and the .NET binding. The bridge and the C++ layer's hooks expand
/// this list with the preprocessor; tools/codegen/generate.py writes the rest
/// from it (the declarations of zemlogin.h, Kelvara.def, events.h,
/// login_wrapper.h and the binding). The build refuses a generated file that
/// is stale, and tests/layout/check_event_table.cmake fails it, naming each
/// file that lacks an event or disagrees with it.
#pragma once

/// Calls `X(Member, Name, cname, Subscriber, (Arguments...))` once per event, in
/// the order of zemlogin.h:
/// - `Member`: the LoginWrapper event (login_wrapper.h);
/// - `Name`: the event's short name, of the C++ layer's `Raise<Name>` trampoline;
/// - `cname`: the C interface's names `zemlogin_<cname>_handler` and
///   `zemlogin_set_<cname>_handler` (zemlogin.h, Kelvara.def, the .NET binding);
/// - `Subscriber`: the subscriber type (events.h);
/// - `(Arguments...)`: the event's arguments in order, each a kind and the name
///   the C interface gives it, in kinds every language of the tree reads:
///   - `ZEMLOGIN_TEXT(name)`: a text, passed as UTF-16 code units and a length
///     (`name`, `nameLength`); a `const HostString&` in C++, a `string?` in .NET;
///   - `ZEMLOGIN_MAYBE_TEXT(name)`: a text that may be absent, passed as a null
///     pointer; an absent `HostString` (std::nullopt) in C++, null in .NET. The
///     layers read both kinds alike (a null pointer is an absent text): the kind
///     is what the event promises its hosts;
///   - `ZEMLOGIN_INT32(name)`: a signed 32-bit number (`int32_t`, `int`);
///   - `ZEMLOGIN_UINT64(name)`: an unsigned 64-bit number (`uint64_t`, `ulong`);
///   - `ZEMLOGIN_BOOL(name)`: a flag, passed as an `int32_t` that is 0 or 1
///     (`bool` in C++ and .NET).
#define ZEMLOGIN_EVENT_TABLE(X)                                                                 \
  X(OnEventWSSeted, WSSeted, ws_seted, EventWSSeted, (ZEMLOGIN_BOOL(connected)))                \
  X(OnSendToServer, SendToServer, send_to_server, EventLoginSendToServer,                       \
    (ZEMLOGIN_UINT64(requestId), ZEMLOGIN_TEXT(data)))                                          \
  X(OnAnonymousLoginFinish, AnonymousLoginFinish, anonymous_login_finish,                       \
    EventAnonymousLoginFinish, (ZEMLOGIN_TEXT(uid)))                                            \
  X(OnRegisterFailed, RegisterFailed, register_failed, EventRegisterFailed,                     \
    (ZEMLOGIN_TEXT(desc), ZEMLOGIN_INT32(errorCode)))                                           \
  X(OnRegisterSuccess, RegisterSuccess, register_success, EventRegisterSuccess,                 \
    (ZEMLOGIN_TEXT(uid)))                                                                       \
  X(OnKickOff, KickOff, kick_off, EventKickOff,                                                 \
    (ZEMLOGIN_TEXT(uid), ZEMLOGIN_INT32(type), ZEMLOGIN_TEXT(tipText)))                         \
  X(OnLoginFailed, LoginFailed, login_failed, EventLoginFailed,                                 \
    (ZEMLOGIN_TEXT(loginType), ZEMLOGIN_TEXT(description), ZEMLOGIN_INT32(errorCode)))          \
  X(OnLoginSuccess, LoginSuccess, login_success, EventLoginSuccess,                             \
    (ZEMLOGIN_TEXT(loginType), ZEMLOGIN_INT32(action), ZEMLOGIN_TEXT(vqid),                     \
     ZEMLOGIN_TEXT(passport), ZEMLOGIN_TEXT(uid)))                                              \
  X(OnSendSmsFailed, SendSmsFailed, send_sms_failed, EventSendSmsFailed,                        \
    (ZEMLOGIN_TEXT(desc), ZEMLOGIN_INT32(errorCode)))                                           \
  X(OnJumpUrl, JumpUrl, jump_url, EventJumpUrl, (ZEMLOGIN_TEXT(loginType), ZEMLOGIN_TEXT(url))) \
  X(OnSDKLogMsg, SDKLogMsg, sdk_log_msg, EventSDKLogMsg, (ZEMLOGIN_TEXT(msg)))
