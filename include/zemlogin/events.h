/// @file
/// @brief The subscriber types of the eleven LoginWrapper events.
///
/// Each is a ZemLogin::Delegate with the event's arguments, a class of its own
/// so that events with the same arguments keep distinct subscriber types. Keep
/// the object you subscribed with to unsubscribe a lambda later (see Delegate).
#pragma once

#include <cstdint>

#include "zemlogin/delegate.h"
#include "zemlogin/host_string.h"

namespace ZemLogin {

/// Declares the subscriber type `Name`: a Delegate over the given arguments,
/// with the Delegate's constructors. Undefined again at the end of this header.
#define ZEMLOGIN_SUBSCRIBER_TYPE(Name, ...)               \
  class Name final : public Delegate<Name, __VA_ARGS__> { \
   public:                                                \
    using Delegate<Name, __VA_ARGS__>::Delegate;          \
  }

// clang-format off
// generated: subscribers begin (from event_table.h, by tools/codegen/generate.py)
/// A subscriber of LoginWrapper::OnEventWSSeted: (bConnected). The name is kept as
/// the SDK spells it.
ZEMLOGIN_SUBSCRIBER_TYPE(EventWSSeted, bool);
/// A subscriber of LoginWrapper::OnSendToServer: (ReqId, Data).
ZEMLOGIN_SUBSCRIBER_TYPE(EventLoginSendToServer, std::uint64_t, const HostString&);
/// A subscriber of LoginWrapper::OnAnonymousLoginFinish: (uid).
ZEMLOGIN_SUBSCRIBER_TYPE(EventAnonymousLoginFinish, const HostString&);
/// A subscriber of LoginWrapper::OnRegisterFailed: (desc, lErrorCode).
ZEMLOGIN_SUBSCRIBER_TYPE(EventRegisterFailed, const HostString&, std::int32_t);
/// A subscriber of LoginWrapper::OnRegisterSuccess: (uid).
ZEMLOGIN_SUBSCRIBER_TYPE(EventRegisterSuccess, const HostString&);
/// A subscriber of LoginWrapper::OnKickOff: (uid, type, tipText).
ZEMLOGIN_SUBSCRIBER_TYPE(EventKickOff, const HostString&, std::int32_t, const HostString&);
/// A subscriber of LoginWrapper::OnLoginFailed: (loginType, description, lErrorCode).
ZEMLOGIN_SUBSCRIBER_TYPE(EventLoginFailed, const HostString&, const HostString&, std::int32_t);
/// A subscriber of LoginWrapper::OnLoginSuccess: (loginType, action, vqid, passport, uid).
ZEMLOGIN_SUBSCRIBER_TYPE(EventLoginSuccess, const HostString&, std::int32_t, const HostString&,
                         const HostString&, const HostString&);
/// A subscriber of LoginWrapper::OnSendSmsFailed: (desc, lErrorCode).
ZEMLOGIN_SUBSCRIBER_TYPE(EventSendSmsFailed, const HostString&, std::int32_t);
/// A subscriber of LoginWrapper::OnJumpUrl: (loginType, url).
ZEMLOGIN_SUBSCRIBER_TYPE(EventJumpUrl, const HostString&, const HostString&);
/// A subscriber of LoginWrapper::OnSDKLogMsg: (msg).
ZEMLOGIN_SUBSCRIBER_TYPE(EventSDKLogMsg, const HostString&);
// generated: subscribers end
// clang-format on

#undef ZEMLOGIN_SUBSCRIBER_TYPE

}  // namespace ZemLogin
