/* The event kinds of the C interface, in the order of its handler setters,
 * with the names the C++ API gives them: one list for both C hosts. */
#ifndef ZEMLOGIN_TESTS_C_API_EVENT_KINDS_H
#define ZEMLOGIN_TESTS_C_API_EVENT_KINDS_H

enum event_kind {
  EV_WS_SETED,
  EV_SEND_TO_SERVER,
  EV_ANONYMOUS_LOGIN_FINISH,
  EV_REGISTER_FAILED,
  EV_REGISTER_SUCCESS,
  EV_KICK_OFF,
  EV_LOGIN_FAILED,
  EV_LOGIN_SUCCESS,
  EV_SEND_SMS_FAILED,
  EV_JUMP_URL,
  EV_SDK_LOG_MSG,
  EV_COUNT
};

/* "OnKickOff" for EV_KICK_OFF; "?" outside the list. */
static inline const char* event_kind_name(int kind) {
  static const char* const names[EV_COUNT] = {
      "OnEventWSSeted",   "OnSendToServer",    "OnAnonymousLoginFinish",
      "OnRegisterFailed", "OnRegisterSuccess", "OnKickOff",
      "OnLoginFailed",    "OnLoginSuccess",    "OnSendSmsFailed",
      "OnJumpUrl",        "OnSDKLogMsg"};
  return kind >= 0 && kind < EV_COUNT ? names[kind] : "?";
}

#endif /* ZEMLOGIN_TESTS_C_API_EVENT_KINDS_H */
