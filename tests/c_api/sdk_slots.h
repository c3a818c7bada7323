/* Slot numbers of the SDK object's operations, as the SDK test double lays its
 * table out, for the C hosts. tests/sdk_double/sdk_double_abi.h holds them for
 * C++ only. */
#ifndef ZEMLOGIN_TESTS_C_API_SDK_SLOTS_H
#define ZEMLOGIN_TESTS_C_API_SDK_SLOTS_H

/* generated: slots begin (tools/codegen/generate.py, from src/sdk/login_proxy.h) */
enum {
  SLOT_SET_CALL_BACK = 0,
  SLOT_SERVER_SEND_TO_LOGIN_SDK = 1,
  SLOT_SET_CURRENT_NET_STATUS = 2,
  SLOT_SET_TEST_ENV = 3,
  SLOT_SET_USE_APP_NET_REQUEST = 6,
  SLOT_INIT = 7,
  SLOT_SEND_ANONYMOUS_REQUEST = 9,
  SLOT_SEND_VQ_TICKET_LOGIN_REQUEST = 10,
  SLOT_SEND_LOGIN_REQUEST_EX = 11,
  SLOT_SEND_LOGIN_REQUEST = 13,
  SLOT_SEND_CREDIT_LOGIN_REQ = 14,
  SLOT_LOGIN_BY_ONCE_TOKEN = 15,
  SLOT_SEND_THIRD_LOGIN_REQUEST = 18,
  SLOT_SEND_MOBILE_SMS = 24,
  SLOT_SEND_MOBILE_LOGIN_REQ = 25,
  SLOT_REGISTER_SEND_SMS = 26,
  SLOT_REGISTER = 28,
  SLOT_KICK_OFF = 40,
  SLOT_LOGOUT = 42,
  SLOT_RELEASE = 43,
  SLOT_GET_CRED = 44,
  SLOT_GET_WEB_TOKEN = 45,
  SLOT_GET_OTP = 46,
  SLOT_GET_BIND_MOBILE_WEB_URL = 52,
  SLOT_GET_Q_URL_DATA = 53,
  SLOT_GET_APP_COMMON_DATA = 54,
  SLOT_GET_UNION_ID = 55,
  SLOT_LOGIN_H5_DATA = 56,
  SLOT_GET_ONCE_LOGIN_TOKEN = 57,
  SLOT_GET_WEB_TOKEN_URL = 59
};

/* SDK_SLOT_NAMES(X) calls X(constant, Name) once per slot above, with the
 * operation's name as the SDK spells it. */
/* clang-format off */
#define SDK_SLOT_NAMES(X)                                        \
  X(SLOT_SET_CALL_BACK, SetCallBack)                             \
  X(SLOT_SERVER_SEND_TO_LOGIN_SDK, ServerSendToLoginSdk)         \
  X(SLOT_SET_CURRENT_NET_STATUS, SetCurrentNetStatus)            \
  X(SLOT_SET_TEST_ENV, SetTestEnv)                               \
  X(SLOT_SET_USE_APP_NET_REQUEST, SetUseAPPNetRequest)           \
  X(SLOT_INIT, Init)                                             \
  X(SLOT_SEND_ANONYMOUS_REQUEST, SendAnonymousRequest)           \
  X(SLOT_SEND_VQ_TICKET_LOGIN_REQUEST, SendVQTicketLoginRequest) \
  X(SLOT_SEND_LOGIN_REQUEST_EX, SendLoginRequestEx)              \
  X(SLOT_SEND_LOGIN_REQUEST, SendLoginRequest)                   \
  X(SLOT_SEND_CREDIT_LOGIN_REQ, SendCreditLoginReq)              \
  X(SLOT_LOGIN_BY_ONCE_TOKEN, LoginByOnceToken)                  \
  X(SLOT_SEND_THIRD_LOGIN_REQUEST, SendThirdLoginRequest)        \
  X(SLOT_SEND_MOBILE_SMS, SendMobileSMS)                         \
  X(SLOT_SEND_MOBILE_LOGIN_REQ, SendMobileLoginReq)              \
  X(SLOT_REGISTER_SEND_SMS, RegisterSendSMS)                     \
  X(SLOT_REGISTER, Register)                                     \
  X(SLOT_KICK_OFF, KickOff)                                      \
  X(SLOT_LOGOUT, Logout)                                         \
  X(SLOT_RELEASE, Release)                                       \
  X(SLOT_GET_CRED, GetCred)                                      \
  X(SLOT_GET_WEB_TOKEN, GetWebToken)                             \
  X(SLOT_GET_OTP, GetOTP)                                        \
  X(SLOT_GET_BIND_MOBILE_WEB_URL, GetBindMobileWebUrl)           \
  X(SLOT_GET_Q_URL_DATA, GetQUrlData)                            \
  X(SLOT_GET_APP_COMMON_DATA, GetAppCommonData)                  \
  X(SLOT_GET_UNION_ID, GetUnionId)                               \
  X(SLOT_LOGIN_H5_DATA, LoginH5Data)                             \
  X(SLOT_GET_ONCE_LOGIN_TOKEN, GetOnceLoginToken)                \
  X(SLOT_GET_WEB_TOKEN_URL, GetWebTokenUrl)
/* clang-format on */
/* generated: slots end */

#endif /* ZEMLOGIN_TESTS_C_API_SDK_SLOTS_H */
