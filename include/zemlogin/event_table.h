/// @file
/// @brief The eleven events in one list, from which the bridge and the C++ layer
/// generate their per-event code.
///
/// Hosts read the events in zemlogin.h (the C interface) and login_wrapper.h
/// (the C++ layer); this list is what both sides are built from and checked
/// against (tests/layout/check_event_table.cmake fails the build, naming each
/// file that lacks an event or disagrees with it).
#pragma once

/// Calls `X(Member, Name, cname, Subscriber, (Arguments...))` once per event, in
/// the order of zemlogin.h:
/// - `Member`: the LoginWrapper event (login_wrapper.h);
/// - `Name`: the event's short name, of the C++ layer's `Raise<Name>` trampoline;
/// - `cname`: the C interface's names `zemlogin_<cname>_handler` and
///   `zemlogin_set_<cname>_handler` (zemlogin.h, Kelvara.def, the .NET binding);
/// - `Subscriber`: the subscriber type (events.h);
/// - `(Arguments...)`: the subscriber's arguments, as events.h spells them.
#define ZEMLOGIN_EVENT_TABLE(X)                                                                 \
  X(OnEventWSSeted, WSSeted, ws_seted, EventWSSeted, (bool))                                    \
  X(OnSendToServer, SendToServer, send_to_server, EventLoginSendToServer,                       \
    (std::uint64_t, const HostString&))                                                         \
  X(OnAnonymousLoginFinish, AnonymousLoginFinish, anonymous_login_finish,                       \
    EventAnonymousLoginFinish, (const HostString&))                                             \
  X(OnRegisterFailed, RegisterFailed, register_failed, EventRegisterFailed,                     \
    (const HostString&, std::int32_t))                                                          \
  X(OnRegisterSuccess, RegisterSuccess, register_success, EventRegisterSuccess,                 \
    (const HostString&))                                                                        \
  X(OnKickOff, KickOff, kick_off, EventKickOff,                                                 \
    (const HostString&, std::int32_t, const HostString&))                                       \
  X(OnLoginFailed, LoginFailed, login_failed, EventLoginFailed,                                 \
    (const HostString&, const HostString&, std::int32_t))                                       \
  X(OnLoginSuccess, LoginSuccess, login_success, EventLoginSuccess,                             \
    (const HostString&, std::int32_t, const HostString&, const HostString&, const HostString&)) \
  X(OnSendSmsFailed, SendSmsFailed, send_sms_failed, EventSendSmsFailed,                        \
    (const HostString&, std::int32_t))                                                          \
  X(OnJumpUrl, JumpUrl, jump_url, EventJumpUrl, (const HostString&, const HostString&))         \
  X(OnSDKLogMsg, SDKLogMsg, sdk_log_msg, EventSDKLogMsg, (const HostString&))
