// C interface: one host handler per event kind. Installing a handler subscribes
// one subscriber to the implementation's event, so the implementation goes on
// converting an event's texts only while someone listens.
#include <cstdint>
#include <mutex>
#include <utility>

#include "wrapper/c_interface.h"

using ZemLogin::CheckHandlerStatus;
using ZemLogin::HostString;
using ZemLogin::cinterface::Data;
using ZemLogin::cinterface::Size;

namespace {

// Replaces the subscriber `current` of `event` by a new one (empty: none).
// `make` builds the new subscriber; a null host handler makes an empty one.
template <class Event, class Handler, class Make>
void Install(zemlogin_wrapper* wrapper, const char* operation, Event& event, Handler& current,
             Make&& make) noexcept {
  if (!wrapper) return;
  try {
    Handler next = make();
    const std::lock_guard<std::mutex> guard(wrapper->handlerLock);
    if (current) event -= current;
    current = std::move(next);
    if (current) event += current;
  } catch (...) {
    ZemLogin::ReportContainedFailure(wrapper->core.DebugOutput(), operation);
  }
}

}  // namespace

// Each setter wraps the C function in a subscriber of the matching type. The
// subscriber turns a failed status into HostHandlerFailure, which ends the
// raise and is contained by the sink or by the entry point that raised it.
extern "C" {

void ZEMLOGIN_CALL zemlogin_set_ws_seted_handler(zemlogin_wrapper* wrapper,
                                                 zemlogin_ws_seted_handler handler, void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_ws_seted_handler", wrapper->core.OnEventWSSeted, wrapper->wsSeted,
          [&]() -> ZemLogin::EventWSSeted {
            if (!handler) return {};
            return [handler, user](bool connected) {
              CheckHandlerStatus(handler(user, connected ? 1 : 0));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_send_to_server_handler(zemlogin_wrapper* wrapper,
                                                       zemlogin_send_to_server_handler handler,
                                                       void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_send_to_server_handler", wrapper->core.OnSendToServer,
          wrapper->sendToServer, [&]() -> ZemLogin::EventLoginSendToServer {
            if (!handler) return {};
            return [handler, user](std::uint64_t requestId, const HostString& data) {
              CheckHandlerStatus(handler(user, requestId, Data(data), Size(data)));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_anonymous_login_finish_handler(
    zemlogin_wrapper* wrapper, zemlogin_anonymous_login_finish_handler handler, void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_anonymous_login_finish_handler",
          wrapper->core.OnAnonymousLoginFinish, wrapper->anonymousLoginFinish,
          [&]() -> ZemLogin::EventAnonymousLoginFinish {
            if (!handler) return {};
            return [handler, user](const HostString& uid) {
              CheckHandlerStatus(handler(user, Data(uid), Size(uid)));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_register_failed_handler(zemlogin_wrapper* wrapper,
                                                        zemlogin_register_failed_handler handler,
                                                        void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_register_failed_handler", wrapper->core.OnRegisterFailed,
          wrapper->registerFailed, [&]() -> ZemLogin::EventRegisterFailed {
            if (!handler) return {};
            return [handler, user](const HostString& desc, std::int32_t code) {
              CheckHandlerStatus(handler(user, Data(desc), Size(desc), code));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_register_success_handler(zemlogin_wrapper* wrapper,
                                                         zemlogin_register_success_handler handler,
                                                         void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_register_success_handler", wrapper->core.OnRegisterSuccess,
          wrapper->registerSuccess, [&]() -> ZemLogin::EventRegisterSuccess {
            if (!handler) return {};
            return [handler, user](const HostString& uid) {
              CheckHandlerStatus(handler(user, Data(uid), Size(uid)));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_kick_off_handler(zemlogin_wrapper* wrapper,
                                                 zemlogin_kick_off_handler handler, void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_kick_off_handler", wrapper->core.OnKickOff, wrapper->kickOff,
          [&]() -> ZemLogin::EventKickOff {
            if (!handler) return {};
            return [handler, user](const HostString& uid, std::int32_t type,
                                   const HostString& tip) {
              CheckHandlerStatus(handler(user, Data(uid), Size(uid), type, Data(tip), Size(tip)));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_login_failed_handler(zemlogin_wrapper* wrapper,
                                                     zemlogin_login_failed_handler handler,
                                                     void* user) {
  if (!wrapper) return;
  Install(
      wrapper, "zemlogin_set_login_failed_handler", wrapper->core.OnLoginFailed,
      wrapper->loginFailed, [&]() -> ZemLogin::EventLoginFailed {
        if (!handler) return {};
        return [handler, user](const HostString& type, const HostString& desc, std::int32_t code) {
          CheckHandlerStatus(handler(user, Data(type), Size(type), Data(desc), Size(desc), code));
        };
      });
}

void ZEMLOGIN_CALL zemlogin_set_login_success_handler(zemlogin_wrapper* wrapper,
                                                      zemlogin_login_success_handler handler,
                                                      void* user) {
  if (!wrapper) return;
  Install(
      wrapper, "zemlogin_set_login_success_handler", wrapper->core.OnLoginSuccess,
      wrapper->loginSuccess, [&]() -> ZemLogin::EventLoginSuccess {
        if (!handler) return {};
        return [handler, user](const HostString& type, std::int32_t action, const HostString& vqid,
                               const HostString& passport, const HostString& uid) {
          CheckHandlerStatus(handler(user, Data(type), Size(type), action, Data(vqid), Size(vqid),
                                     Data(passport), Size(passport), Data(uid), Size(uid)));
        };
      });
}

void ZEMLOGIN_CALL zemlogin_set_send_sms_failed_handler(zemlogin_wrapper* wrapper,
                                                        zemlogin_send_sms_failed_handler handler,
                                                        void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_send_sms_failed_handler", wrapper->core.OnSendSmsFailed,
          wrapper->sendSmsFailed, [&]() -> ZemLogin::EventSendSmsFailed {
            if (!handler) return {};
            return [handler, user](const HostString& desc, std::int32_t code) {
              CheckHandlerStatus(handler(user, Data(desc), Size(desc), code));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_jump_url_handler(zemlogin_wrapper* wrapper,
                                                 zemlogin_jump_url_handler handler, void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_jump_url_handler", wrapper->core.OnJumpUrl, wrapper->jumpUrl,
          [&]() -> ZemLogin::EventJumpUrl {
            if (!handler) return {};
            return [handler, user](const HostString& type, const HostString& url) {
              CheckHandlerStatus(handler(user, Data(type), Size(type), Data(url), Size(url)));
            };
          });
}

void ZEMLOGIN_CALL zemlogin_set_sdk_log_msg_handler(zemlogin_wrapper* wrapper,
                                                    zemlogin_sdk_log_msg_handler handler,
                                                    void* user) {
  if (!wrapper) return;
  Install(wrapper, "zemlogin_set_sdk_log_msg_handler", wrapper->core.OnSDKLogMsg,
          wrapper->sdkLogMsg, [&]() -> ZemLogin::EventSDKLogMsg {
            if (!handler) return {};
            return [handler, user](const HostString& msg) {
              CheckHandlerStatus(handler(user, Data(msg), Size(msg)));
            };
          });
}

}  // extern "C"
