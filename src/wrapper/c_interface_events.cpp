// C interface: one host handler per event kind, stored in the implementation's
// slot for that kind, which the implementation reads on every delivery (and
// converts an event's texts only while a handler is there).
#include "wrapper/c_interface.h"

extern "C" {

// Runs outside Guarded and Reporting, as the other setters here do: it opens no CallScope and
// leaves the thread's last failure as it was, so zemlogin_get_last_failure still describes the
// latest reporting call on this thread.
void ZEMLOGIN_CALL zemlogin_set_ws_seted_handler(zemlogin_wrapper* wrapper,
                                                 zemlogin_ws_seted_handler handler, void* user) {
  // A null handle makes the call a no-op, and since nothing is returned the host gets no sign that
  // its handler was not stored.
  if (wrapper) wrapper->core.OnEventWSSeted.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_send_to_server_handler(zemlogin_wrapper* wrapper,
                                                       zemlogin_send_to_server_handler handler,
                                                       void* user) {
  // Handler and user pointer go into the slot in one Set call, so a host that wants to change only
  // the user pointer has to pass the handler again with it.
  if (wrapper) wrapper->core.OnSendToServer.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_anonymous_login_finish_handler(
    zemlogin_wrapper* wrapper, zemlogin_anonymous_login_finish_handler handler, void* user) {
  if (wrapper) wrapper->core.OnAnonymousLoginFinish.Set(handler, user);
}

// Registration outcomes are split over two slots. This fills only the failure one, so a host that
// wants both outcomes also calls zemlogin_set_register_success_handler.
void ZEMLOGIN_CALL zemlogin_set_register_failed_handler(zemlogin_wrapper* wrapper,
                                                        zemlogin_register_failed_handler handler,
                                                        void* user) {
  if (wrapper) wrapper->core.OnRegisterFailed.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_register_success_handler(zemlogin_wrapper* wrapper,
                                                         zemlogin_register_success_handler handler,
                                                         void* user) {
  if (wrapper) wrapper->core.OnRegisterSuccess.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_kick_off_handler(zemlogin_wrapper* wrapper,
                                                 zemlogin_kick_off_handler handler, void* user) {
  if (wrapper) wrapper->core.OnKickOff.Set(handler, user);
}

// Independent of the success slot: replacing this handler leaves the one set through
// zemlogin_set_login_success_handler in place.
void ZEMLOGIN_CALL zemlogin_set_login_failed_handler(zemlogin_wrapper* wrapper,
                                                     zemlogin_login_failed_handler handler,
                                                     void* user) {
  if (wrapper) wrapper->core.OnLoginFailed.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_login_success_handler(zemlogin_wrapper* wrapper,
                                                      zemlogin_login_success_handler handler,
                                                      void* user) {
  if (wrapper) wrapper->core.OnLoginSuccess.Set(handler, user);
}

// No setter here pairs this with a success event, so silence on this slot does not prove that an
// SMS was sent.
void ZEMLOGIN_CALL zemlogin_set_send_sms_failed_handler(zemlogin_wrapper* wrapper,
                                                        zemlogin_send_sms_failed_handler handler,
                                                        void* user) {
  if (wrapper) wrapper->core.OnSendSmsFailed.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_jump_url_handler(zemlogin_wrapper* wrapper,
                                                 zemlogin_jump_url_handler handler, void* user) {
  if (wrapper) wrapper->core.OnJumpUrl.Set(handler, user);
}

void ZEMLOGIN_CALL zemlogin_set_sdk_log_msg_handler(zemlogin_wrapper* wrapper,
                                                    zemlogin_sdk_log_msg_handler handler,
                                                    void* user) {
  if (wrapper) wrapper->core.OnSDKLogMsg.Set(handler, user);
}

}  // extern "C"
