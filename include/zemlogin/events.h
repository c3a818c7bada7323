// Subscriber types of the eleven LoginWrapper events.
#pragma once

#include <cstdint>

#include "zemlogin/delegate.h"
#include "zemlogin/host_string.h"

namespace ZemLogin {

#define ZEMLOGIN_SUBSCRIBER_TYPE(Name, ...)                 \
  class Name final : public Delegate<Name, __VA_ARGS__> {   \
   public:                                                  \
    using Delegate<Name, __VA_ARGS__>::Delegate;            \
  }

// (bConnected)
ZEMLOGIN_SUBSCRIBER_TYPE(EventWSSeted, bool);
// (ReqId, Data)
ZEMLOGIN_SUBSCRIBER_TYPE(EventLoginSendToServer, std::uint64_t, const HostString&);
// (uid)
ZEMLOGIN_SUBSCRIBER_TYPE(EventAnonymousLoginFinish, const HostString&);
// (desc, lErrorCode)
ZEMLOGIN_SUBSCRIBER_TYPE(EventRegisterFailed, const HostString&, std::int32_t);
// (uid)
ZEMLOGIN_SUBSCRIBER_TYPE(EventRegisterSuccess, const HostString&);
// (uid, type, tipText)
ZEMLOGIN_SUBSCRIBER_TYPE(EventKickOff, const HostString&, std::int32_t, const HostString&);
// (loginType, description, lErrorCode)
ZEMLOGIN_SUBSCRIBER_TYPE(EventLoginFailed, const HostString&, const HostString&, std::int32_t);
// (loginType, action, vqid, passport, uid)
ZEMLOGIN_SUBSCRIBER_TYPE(EventLoginSuccess, const HostString&, std::int32_t, const HostString&,
                         const HostString&, const HostString&);
// (desc, lErrorCode)
ZEMLOGIN_SUBSCRIBER_TYPE(EventSendSmsFailed, const HostString&, std::int32_t);
// (loginType, url)
ZEMLOGIN_SUBSCRIBER_TYPE(EventJumpUrl, const HostString&, const HostString&);
// (msg)
ZEMLOGIN_SUBSCRIBER_TYPE(EventSDKLogMsg, const HostString&);

#undef ZEMLOGIN_SUBSCRIBER_TYPE

}  // namespace ZemLogin
