/* The bridge's C interface, driven from C99 as a host written in C would drive
 * it: lifetime and initialisation, every event kind on the calling thread and on
 * a second thread, handler failures, replacing and removing handlers, requests
 * and the packet relay of a password login, every query bound and unbound,
 * null handles, and teardown. The SDK is the test double beside the bridge;
 * its control interface scripts the answers and reads back every call. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "sdk_double/sdk_double.h"
#include "sdk_slots.h"
#include "zemlogin/zemlogin.h"

/* U+00E9 as the SDK's ANSI bytes: UTF-8 natively (C.UTF-8), code page 1252
 * under Wine; how the double records it; and the password digest that follows. */
#if defined(_WIN32)
#define ANSI_E_ACUTE "\xE9"
#define ANSI_E_ACUTE_SHOWN "\\xE9"
/* The password is hashed as the SDK's ANSI bytes, so the digest depends on the platform: the same
   four letters are four bytes in code page 1252 and five in UTF-8. */
#define DIGEST_OF_P_E_ACUTE_SS                                       \
  "87cdd6b8dacf44c6f7132beceba8603e3966efef" /* SHA-1 of 70 E9 73 73 \
                                              */
#else
#define ANSI_E_ACUTE "\xC3\xA9"
#define ANSI_E_ACUTE_SHOWN "\\xC3\\xA9"
#define DIGEST_OF_P_E_ACUTE_SS \
  "84bcf6472ed8fcee69ccf9019353dc0bc25f05f8" /* SHA-1 of 70 C3 A9 73 73 */
#endif
/* The host's side of the interface is given UTF-8 test text on both platforms, so this one does
   not change with the ANSI form above. */
#define UTF8_E_ACUTE "\xC3\xA9"

/* SHA-1 test values: printf secret | sha1sum, and of nothing. */
#define DIGEST_OF_SECRET "e53e230f35ee1f058832fec639bce320e95a6ebf"
/* Expected for an empty password and for an absent one alike; neither is refused. */
#define DIGEST_OF_EMPTY "da39a3ee5e6b4b0d3255bfef95601890afd80709"

/* ---- Recorded SDK calls ------------------------------------------------------------ */

static const char* slot_name(int slot) {
  /* These names are what the expected call texts are written in. A slot without a name comes back
     as UnknownSlot, and render_calls_since then adds its number, so an unnamed slot 99 would read
     UnknownSlot99(...). */
  switch (slot) {
    case SLOT_SET_CALL_BACK:
      return "SetCallBack";
    case SLOT_SERVER_SEND_TO_LOGIN_SDK:
      return "ServerSendToLoginSdk";
    case SLOT_SET_CURRENT_NET_STATUS:
      return "SetCurrentNetStatus";
    case SLOT_SET_TEST_ENV:
      return "SetTestEnv";
    case SLOT_SET_USE_APP_NET_REQUEST:
      return "SetUseAPPNetRequest";
    case SLOT_INIT:
      return "Init";
    case SLOT_SEND_ANONYMOUS_REQUEST:
      return "SendAnonymousRequest";
    case SLOT_SEND_VQ_TICKET_LOGIN_REQUEST:
      return "SendVQTicketLoginRequest";
    case SLOT_SEND_LOGIN_REQUEST_EX:
      return "SendLoginRequestEx";
    case SLOT_SEND_LOGIN_REQUEST:
      return "SendLoginRequest";
    case SLOT_SEND_CREDIT_LOGIN_REQ:
      return "SendCreditLoginReq";
    case SLOT_LOGIN_BY_ONCE_TOKEN:
      return "LoginByOnceToken";
    case SLOT_SEND_THIRD_LOGIN_REQUEST:
      return "SendThirdLoginRequest";
    case SLOT_SEND_MOBILE_SMS:
      return "SendMobileSMS";
    case SLOT_SEND_MOBILE_LOGIN_REQ:
      return "SendMobileLoginReq";
    case SLOT_REGISTER_SEND_SMS:
      return "RegisterSendSMS";
    case SLOT_REGISTER:
      return "Register";
    case SLOT_KICK_OFF:
      return "KickOff";
    case SLOT_LOGOUT:
      return "Logout";
    case SLOT_RELEASE:
      return "Release";
    case SLOT_GET_CRED:
      return "GetCred";
    case SLOT_GET_WEB_TOKEN:
      return "GetWebToken";
    case SLOT_GET_OTP:
      return "GetOTP";
    case SLOT_GET_BIND_MOBILE_WEB_URL:
      return "GetBindMobileWebUrl";
    case SLOT_GET_Q_URL_DATA:
      return "GetQUrlData";
    case SLOT_GET_APP_COMMON_DATA:
      return "GetAppCommonData";
    case SLOT_GET_UNION_ID:
      return "GetUnionId";
    case SLOT_LOGIN_H5_DATA:
      return "LoginH5Data";
    case SLOT_GET_ONCE_LOGIN_TOKEN:
      return "GetOnceLoginToken";
    case SLOT_GET_WEB_TOKEN_URL:
      return "GetWebTokenUrl";
    default:
      return "UnknownSlot";
  }
}

/* The calls recorded from `mark` on, as "Name(arg, arg); Name()": each argument
 * as the double recorded it, bytes outside printable ASCII as \xNN. */
static void render_calls_since(char* out, size_t capacity, int mark) {
  const int count = sdkdouble_call_count();
  int call;
  /* append_text adds to a terminated string, so out must start empty; with no calls since mark it
     stays "", which is what CHECK_CALLS(mark, "") compares with. */
  out[0] = '\0';
  for (call = mark; call < count; ++call) {
    const int args = sdkdouble_call_arg_count(call);
    int arg;
    char number[24];
    if (call > mark) append_text(out, capacity, "; ");
    append_text(out, capacity, slot_name(sdkdouble_call_slot(call)));
    if (strcmp(slot_name(sdkdouble_call_slot(call)), "UnknownSlot") == 0) {
      sprintf(number, "%d", sdkdouble_call_slot(call));
      append_text(out, capacity, number);
    }
    append_text(out, capacity, "(");
    for (arg = 0; arg < args; ++arg) {
      char shown[2048];
      size_t size = 0;
      const char* bytes = sdkdouble_call_arg(call, arg, &size);
      /* An empty argument adds nothing between the commas, which is why expected texts hold forms
         such as GetQUrlData(0, , ). */
      if (arg > 0) append_text(out, capacity, ", ");
      render_bytes(shown, sizeof shown, bytes, size);
      append_text(out, capacity, shown);
    }
    append_text(out, capacity, ")");
  }
}

/* Compares the whole text, so an extra call fails as much as a missing one. The result is handed
   back so that a caller in a loop can print which row it was on. */
static int check_calls_at(const char* file, int line, int mark, const char* expected) {
  char calls[8192];
  render_calls_since(calls, sizeof calls, mark);
  return check_str_at(file, line, "SDK calls", calls, expected);
}
/* As check_calls_at, but an asterisk in the pattern stands for any run of text. */
static int match_calls_at(const char* file, int line, int mark, const char* pattern) {
  char calls[8192];
  render_calls_since(calls, sizeof calls, mark);
  return check_match_at(file, line, "SDK calls", calls, pattern);
}
/* The SDK calls since `mark` are exactly `expected` ("" for none). */
#define CHECK_CALLS(mark, expected) check_calls_at(__FILE__, __LINE__, (mark), (expected))
#define MATCH_CALLS(mark, pattern) match_calls_at(__FILE__, __LINE__, (mark), (pattern))

/* ---- What the handlers hear ---------------------------------------------------------- */

enum {
  /* The order is shared: each value indexes kEventNames and kUsers, so a new kind goes before
     EV_COUNT and needs its name at the same place in kEventNames. */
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
static const char* const kEventNames[EV_COUNT] = {
    "OnEventWSSeted",   "OnSendToServer",    "OnAnonymousLoginFinish",
    "OnRegisterFailed", "OnRegisterSuccess", "OnKickOff",
    "OnLoginFailed",    "OnLoginSuccess",    "OnSendSmsFailed",
    "OnJumpUrl",        "OnSDKLogMsg"};

/* &kUsers[kind] is the user pointer the recording handler of each kind is installed with. */
static int kUsers[EV_COUNT];

#define MAX_HEARD 8
/* The thread is stored with the line because the handler's own thread can only be learned while it
   runs; run_rows compares it later with the delivering thread. */
struct heard_event {
  char line[2400];
  test_thread_id thread;
};
static struct heard_event heard[MAX_HEARD];
static int heard_count; /* beyond MAX_HEARD events are counted only */
/* What every recording handler returns. */
static int32_t handler_result = ZEMLOGIN_HANDLED;

/* Only the count goes back to zero. Old lines stay in the array, but heard_join stops at the count
   and hear_line empties an entry before reuse. */
static void heard_clear(void) { heard_count = 0; }

static void hear_line(const char* line) {
  if (heard_count < MAX_HEARD) {
    heard[heard_count].line[0] = '\0';
    append_text(heard[heard_count].line, sizeof heard[heard_count].line, line);
    heard[heard_count].thread = test_current_thread();
  }
  /* Counted even when there was no room, so a ninth event still shows: heard_join then adds " |
     ..." and an exact pattern no longer matches. */
  ++heard_count;
}

/* Every event heard since heard_clear, joined by " | "; "" for none. */
static void heard_join(char* out, size_t capacity) {
  int i;
  out[0] = '\0';
  for (i = 0; i < heard_count && i < MAX_HEARD; ++i) {
    if (i > 0) append_text(out, capacity, " | ");
    append_text(out, capacity, heard[i].line);
  }
  if (heard_count > MAX_HEARD) append_text(out, capacity, " | ...");
}

static int check_heard_at(const char* file, int line, const char* pattern) {
  char text[8192];
  heard_join(text, sizeof text);
  return check_match_at(file, line, "heard", text, pattern);
}
/* What the handlers heard since heard_clear matches `pattern` ("" for nothing). */
#define CHECK_HEARD(pattern) check_heard_at(__FILE__, __LINE__, (pattern))

/* One event as a line: "OnKickOff(123, 2, elsewhere)". */
struct line_builder {
  char text[2400];
  int args;
};
static void lb_begin(struct line_builder* b, int kind) {
  b->text[0] = '\0';
  b->args = 0;
  append_text(b->text, sizeof b->text, kEventNames[kind]);
  append_text(b->text, sizeof b->text, "(");
}
static void lb_separator(struct line_builder* b) {
  if (b->args++ > 0) append_text(b->text, sizeof b->text, ", ");
}
static void lb_text(struct line_builder* b, const zemlogin_char16* text, size_t length) {
  char shown[2100];
  lb_separator(b);
  render16(shown, sizeof shown, text, length);
  append_text(b->text, sizeof b->text, shown);
}
static void lb_int(struct line_builder* b, int32_t value) {
  char number[16];
  lb_separator(b);
  sprintf(number, "%ld", (long)value);
  append_text(b->text, sizeof b->text, number);
}
static void lb_u64(struct line_builder* b, uint64_t value) {
  char number[24];
  lb_separator(b);
  /* The largest id, 18446744073709551615, has 20 digits and fits the 24 bytes with its NUL. */
  format_u64(number, sizeof number, value);
  append_text(b->text, sizeof b->text, number);
}
/* Each recording handler finishes here. A wrong user pointer is reported but the line is still
   recorded, so the row's own check is not upset by a second, misleading failure. */
static void lb_end(struct line_builder* b, int kind, void* user) {
  append_text(b->text, sizeof b->text, ")");
  if (user != &kUsers[kind]) {
    check_fail_at(__FILE__, __LINE__, kEventNames[kind],
                  "handler called with another user pointer");
  }
  hear_line(b->text);
}

/* The flag arrives normalised: the host's 2 is heard as 1. */
static int32_t ZEMLOGIN_CALL on_ws_seted(void* user, int32_t connected) {
  struct line_builder b;
  lb_begin(&b, EV_WS_SETED);
  lb_int(&b, connected);
  lb_end(&b, EV_WS_SETED, user);
  return handler_result;
}
/* A null packet reaches the handler as an empty text with its id kept; it is not dropped. */
static int32_t ZEMLOGIN_CALL on_send_to_server(void* user, uint64_t requestId,
                                               const zemlogin_char16* data, size_t dataLength) {
  struct line_builder b;
  lb_begin(&b, EV_SEND_TO_SERVER);
  lb_u64(&b, requestId);
  lb_text(&b, data, dataLength);
  lb_end(&b, EV_SEND_TO_SERVER, user);
  return handler_result;
}
/* Hears anonymous_res whatever its errcode: the row with errcode 4 still delivers uid 777, and a
   missing payload gives an empty uid. */
static int32_t ZEMLOGIN_CALL on_anonymous_login_finish(void* user, const zemlogin_char16* uid,
                                                       size_t uidLength) {
  struct line_builder b;
  lb_begin(&b, EV_ANONYMOUS_LOGIN_FINISH);
  lb_text(&b, uid, uidLength);
  lb_end(&b, EV_ANONYMOUS_LOGIN_FINISH, user);
  return handler_result;
}
/* Hears a registration result whose errcode is not 0; a result without its payload arrives here
   with error code 12. */
static int32_t ZEMLOGIN_CALL on_register_failed(void* user, const zemlogin_char16* desc,
                                                size_t descLength, int32_t errorCode) {
  struct line_builder b;
  lb_begin(&b, EV_REGISTER_FAILED);
  lb_text(&b, desc, descLength);
  lb_int(&b, errorCode);
  lb_end(&b, EV_REGISTER_FAILED, user);
  return handler_result;
}
static int32_t ZEMLOGIN_CALL on_register_success(void* user, const zemlogin_char16* uid,
                                                 size_t uidLength) {
  struct line_builder b;
  lb_begin(&b, EV_REGISTER_SUCCESS);
  lb_text(&b, uid, uidLength);
  lb_end(&b, EV_REGISTER_SUCCESS, user);
  return handler_result;
}
/* A kick-off with an empty uid never gets this far; the title and richContext members of the
   message are not passed on. */
static int32_t ZEMLOGIN_CALL on_kick_off(void* user, const zemlogin_char16* uid, size_t uidLength,
                                         int32_t type, const zemlogin_char16* tipText,
                                         size_t tipTextLength) {
  struct line_builder b;
  lb_begin(&b, EV_KICK_OFF);
  lb_text(&b, uid, uidLength);
  lb_int(&b, type);
  lb_text(&b, tipText, tipTextLength);
  lb_end(&b, EV_KICK_OFF, user);
  return handler_result;
}
/* Three sources end here: a login result with uiaction 1, a login result without payload (code
   12), and a time-out, which carries -2. */
static int32_t ZEMLOGIN_CALL on_login_failed(void* user, const zemlogin_char16* loginType,
                                             size_t loginTypeLength,
                                             const zemlogin_char16* description,
                                             size_t descriptionLength, int32_t errorCode) {
  struct line_builder b;
  lb_begin(&b, EV_LOGIN_FAILED);
  lb_text(&b, loginType, loginTypeLength);
  lb_text(&b, description, descriptionLength);
  lb_int(&b, errorCode);
  lb_end(&b, EV_LOGIN_FAILED, user);
  return handler_result;
}
/* The five values come from the login_res members context, uiaction, vqid, passport and uid; a
   passport missing from the message is heard as empty. */
static int32_t ZEMLOGIN_CALL on_login_success(void* user, const zemlogin_char16* loginType,
                                              size_t loginTypeLength, int32_t action,
                                              const zemlogin_char16* vqid, size_t vqidLength,
                                              const zemlogin_char16* passport,
                                              size_t passportLength, const zemlogin_char16* uid,
                                              size_t uidLength) {
  struct line_builder b;
  lb_begin(&b, EV_LOGIN_SUCCESS);
  lb_text(&b, loginType, loginTypeLength);
  lb_int(&b, action);
  lb_text(&b, vqid, vqidLength);
  lb_text(&b, passport, passportLength);
  lb_text(&b, uid, uidLength);
  lb_end(&b, EV_LOGIN_SUCCESS, user);
  return handler_result;
}
static int32_t ZEMLOGIN_CALL on_send_sms_failed(void* user, const zemlogin_char16* desc,
                                                size_t descLength, int32_t errorCode) {
  struct line_builder b;
  lb_begin(&b, EV_SEND_SMS_FAILED);
  lb_text(&b, desc, descLength);
  lb_int(&b, errorCode);
  lb_end(&b, EV_SEND_SMS_FAILED, user);
  return handler_result;
}
/* Raised for uiaction 6 with the description as the address, and for uiaction 2 with the data of
   the next_verify entry of strategy 64. */
static int32_t ZEMLOGIN_CALL on_jump_url(void* user, const zemlogin_char16* loginType,
                                         size_t loginTypeLength, const zemlogin_char16* url,
                                         size_t urlLength) {
  struct line_builder b;
  lb_begin(&b, EV_JUMP_URL);
  lb_text(&b, loginType, loginTypeLength);
  lb_text(&b, url, urlLength);
  lb_end(&b, EV_JUMP_URL, user);
  return handler_result;
}
/* Besides the SDK's log lines this hears the bridge's own note about a payload member of the wrong
   kind, which names the command and the member but not the value. */
static int32_t ZEMLOGIN_CALL on_sdk_log_msg(void* user, const zemlogin_char16* msg,
                                            size_t msgLength) {
  struct line_builder b;
  lb_begin(&b, EV_SDK_LOG_MSG);
  lb_text(&b, msg, msgLength);
  lb_end(&b, EV_SDK_LOG_MSG, user);
  return handler_result;
}

/* Gives each kind its own user pointer, so lb_end can tell when a handler is called with the
   pointer of another kind. */
static void install_recorders(zemlogin_wrapper* w) {
  zemlogin_set_ws_seted_handler(w, &on_ws_seted, &kUsers[EV_WS_SETED]);
  zemlogin_set_send_to_server_handler(w, &on_send_to_server, &kUsers[EV_SEND_TO_SERVER]);
  zemlogin_set_anonymous_login_finish_handler(w, &on_anonymous_login_finish,
                                              &kUsers[EV_ANONYMOUS_LOGIN_FINISH]);
  zemlogin_set_register_failed_handler(w, &on_register_failed, &kUsers[EV_REGISTER_FAILED]);
  zemlogin_set_register_success_handler(w, &on_register_success, &kUsers[EV_REGISTER_SUCCESS]);
  zemlogin_set_kick_off_handler(w, &on_kick_off, &kUsers[EV_KICK_OFF]);
  zemlogin_set_login_failed_handler(w, &on_login_failed, &kUsers[EV_LOGIN_FAILED]);
  zemlogin_set_login_success_handler(w, &on_login_success, &kUsers[EV_LOGIN_SUCCESS]);
  zemlogin_set_send_sms_failed_handler(w, &on_send_sms_failed, &kUsers[EV_SEND_SMS_FAILED]);
  zemlogin_set_jump_url_handler(w, &on_jump_url, &kUsers[EV_JUMP_URL]);
  zemlogin_set_sdk_log_msg_handler(w, &on_sdk_log_msg, &kUsers[EV_SDK_LOG_MSG]);
}

/* A null function removes the handler; the user pointer given with it does not matter. */
static void remove_handlers(zemlogin_wrapper* w) {
  zemlogin_set_ws_seted_handler(w, NULL, &kUsers[EV_WS_SETED]);
  zemlogin_set_send_to_server_handler(w, NULL, &kUsers[EV_SEND_TO_SERVER]);
  zemlogin_set_anonymous_login_finish_handler(w, NULL, &kUsers[EV_ANONYMOUS_LOGIN_FINISH]);
  zemlogin_set_register_failed_handler(w, NULL, &kUsers[EV_REGISTER_FAILED]);
  zemlogin_set_register_success_handler(w, NULL, &kUsers[EV_REGISTER_SUCCESS]);
  zemlogin_set_kick_off_handler(w, NULL, &kUsers[EV_KICK_OFF]);
  zemlogin_set_login_failed_handler(w, NULL, &kUsers[EV_LOGIN_FAILED]);
  zemlogin_set_login_success_handler(w, NULL, &kUsers[EV_LOGIN_SUCCESS]);
  zemlogin_set_send_sms_failed_handler(w, NULL, &kUsers[EV_SEND_SMS_FAILED]);
  zemlogin_set_jump_url_handler(w, NULL, &kUsers[EV_JUMP_URL]);
  zemlogin_set_sdk_log_msg_handler(w, NULL, &kUsers[EV_SDK_LOG_MSG]);
}

/* ---- Deliveries: each way an event reaches the host --------------------------------------- */

enum channel {
  TO_APP,         /* sdkdouble_send_to_app(data, number): the SDK's notification */
  TO_APP_HOST,    /* zemlogin_login_sdk_send_to_app(data, number) */
  TO_SERVER,      /* sdkdouble_send_to_server(id, data): the SDK's packet */
  TO_SERVER_HOST, /* zemlogin_login_sdk_send_to_server(id, data) */
  TO_LOG,         /* sdkdouble_callback_log(data, number): the SDK's log line */
  TO_LOG_HOST,    /* zemlogin_on_sdk_log_callback(data, number) */
  REFRESH,        /* sdkdouble_refresh_token(id, data, number) */
  NET_STATUS      /* zemlogin_set_current_net_status(id, number, data, 0) */
};

struct delivery_row {
  const char* name;
  int channel;
  const char* data;
  /* The meaning follows the channel: a length passed beside the text, or for NET_STATUS the status
     code, where id carries the connected flag instead of a packet id. */
  int32_t number;
  uint64_t id;
  const char* heard; /* pattern of what the handlers hear */
  const char* also;  /* a text the heard line must contain too, or null */
  const char* never; /* a text the heard line must not contain, or null */
};

/* Built by joining string literals, so members must itself be a literal. */
#define LOGIN_RES(members) "{\"op_cmd\":\"1\",\"json_ver\":\"1\",\"login_res\":{" members "}}"
/* A small login result that raises exactly one event, OnJumpUrl(c, u). Many tests below use it to
   see whether a handler is reached. */
#define JUMP_TO_U LOGIN_RES("\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"u\"")

/* In the login rows uiaction picks the event: 0 is success, 1 failure, 6 a jump, 2 a jump to the
   verification page, 3 nothing. Numbers travel as strings; the errcode given as a bare 987654321
   is the wrong kind and raises a log line instead of a login failure. An empty pattern means that
   no handler may be called, which is how unknown or unreadable input must end. */
static const struct delivery_row kRows[] = {
    {"login success", TO_APP,
     LOGIN_RES("\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\","
               "\"context\":\"UP_Login\",\"passport\":\"Ren\\u00e9e\",\"description\":\"ok\""),
     0, 0, "OnLoginSuccess(UP_Login, 0, 456, Ren\\u00e9e, 123)", NULL, NULL},
    {"login success, passport in UTF-8", TO_APP,
     LOGIN_RES("\"uiaction\":\"0\",\"uid\":\"9\",\"vqid\":\"8\",\"context\":\"UP_Login\","
               "\"passport\":\"Ren" UTF8_E_ACUTE "e\""),
     0, 0, "OnLoginSuccess(UP_Login, 0, 8, Ren\\u00e9e, 9)", NULL, NULL},
    {"login success with an empty passport", TO_APP,
     LOGIN_RES("\"uiaction\":\"0\",\"uid\":\"1\",\"vqid\":\"2\",\"context\":\"QR_Login\""), 0, 0,
     "OnLoginSuccess(QR_Login, 0, 2, <empty>, 1)", NULL, NULL},
    {"login failure", TO_APP,
     LOGIN_RES("\"errcode\":\"5\",\"uiaction\":\"1\",\"context\":\"UP_Login\","
               "\"description\":\"bad password\""),
     0, 0, "OnLoginFailed(UP_Login, bad password, 5)", NULL, NULL},
    {"jump to a web page", TO_APP,
     LOGIN_RES("\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"https://jump\""), 0, 0,
     "OnJumpUrl(c, https://jump)", NULL, NULL},
    {"secondary verification by web page", TO_APP,
     LOGIN_RES("\"uiaction\":\"2\",\"context\":\"UP_Login\",\"next_verify\":[{\"strategy\":\"64\","
               "\"data_type\":\"4\",\"data\":\"https://verify\"}]"),
     0, 0, "OnJumpUrl(UP_Login, https://verify)", NULL, NULL},
    {"uiaction 3", TO_APP, LOGIN_RES("\"uiaction\":\"3\",\"context\":\"c\""), 0, 0, "", NULL, NULL},
    {"login result without payload", TO_APP, "{\"op_cmd\":\"1\"}", 0, 0,
     "OnLoginFailed(<empty>, *, 12)", NULL, NULL},
    {"SMS failure", TO_APP,
     "{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"3\",\"description\":\"too often\"}}", 0, 0,
     "OnSendSmsFailed(too often, 3)", NULL, NULL},
    {"SMS success", TO_APP,
     "{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"0\",\"description\":\"sent\"}}", 0, 0, "",
     NULL, NULL},
    {"SMS result without payload", TO_APP, "{\"op_cmd\":\"2\"}", 0, 0, "OnSendSmsFailed(*, 12)",
     NULL, NULL},
    {"anonymous login", TO_APP,
     "{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"4\",\"uid\":\"777\"}}", 0, 0,
     "OnAnonymousLoginFinish(777)", NULL, NULL},
    {"anonymous login without payload", TO_APP, "{\"op_cmd\":\"5\"}", 0, 0,
     "OnAnonymousLoginFinish(<empty>)", NULL, NULL},
    {"time-out", TO_APP,
     "{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"no answer\","
     "\"op_cmd\":\"1\"}}",
     0, 0, "OnLoginFailed(UP_Login, no answer, -2)", NULL, NULL},
    {"time-out without payload", TO_APP, "{\"op_cmd\":\"6\"}", 0, 0,
     "OnLoginFailed(<empty>, <empty>, -2)", NULL, NULL},
    {"registration success", TO_APP,
     "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"123\"}}", 0, 0,
     "OnRegisterSuccess(123)", NULL, NULL},
    {"registration failure", TO_APP,
     "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"7\",\"description\":\"taken\"}}", 0, 0,
     "OnRegisterFailed(taken, 7)", NULL, NULL},
    {"registration without payload", TO_APP, "{\"op_cmd\":\"9\"}", 0, 0, "OnRegisterFailed(*, 12)",
     NULL, NULL},
    {"kick-off", TO_APP,
     "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"123\",\"type\":\"2\",\"text\":\"elsewhere\","
     "\"title\":\"t\",\"richContext\":\"r\"}}",
     0, 0, "OnKickOff(123, 2, elsewhere)", NULL, NULL},
    {"kick-off with an empty uid", TO_APP,
     "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"\",\"type\":\"2\",\"text\":\"x\"}}", 0, 0, "",
     NULL, NULL},
    {"credential renewal", TO_APP, "{\"op_cmd\":\"7\",\"credit_renew\":{\"uid\":\"1\"}}", 0, 0, "",
     NULL, NULL},
    {"unparsable text", TO_APP, "{\"op_cmd\":", 0, 0, "", NULL, NULL},
    {"no command", TO_APP, "{\"login_res\":{\"uiaction\":\"0\"}}", 0, 0, "", NULL, NULL},
    {"command outside the table", TO_APP, "{\"op_cmd\":\"13\",\"login_res\":{\"uiaction\":\"0\"}}",
     0, 0, "", NULL, NULL},
    {"empty text", TO_APP, "", 0, 0, "", NULL, NULL},
    {"a payload member of the wrong kind", TO_APP,
     LOGIN_RES("\"uiaction\":\"1\",\"errcode\":987654321,\"context\":\"c\""), 0, 0,
     "OnSDKLogMsg(*command 1*)", "errcode", "987654321"},
    {"a notification is read to its NUL, not its length", TO_APP, JUMP_TO_U, 3, 0,
     "OnJumpUrl(c, u)", NULL, NULL},
    {"a null notification", TO_APP, NULL, 10, 0, "", NULL, NULL},
    {"a notification handed in by the host", TO_APP_HOST, JUMP_TO_U, 0, 0, "OnJumpUrl(c, u)", NULL,
     NULL},
    {"a null notification handed in by the host", TO_APP_HOST, NULL, 0, 0, "", NULL, NULL},
    {"a packet", TO_SERVER, "{\"cmd\":\"login\"}", 0, 7, "OnSendToServer(7, {\"cmd\":\"login\"})",
     NULL, NULL},
    {"a null packet with the largest id", TO_SERVER, NULL, 0, UINT64_MAX,
     "OnSendToServer(18446744073709551615, <empty>)", NULL, NULL},
    {"a packet with a non-ASCII letter", TO_SERVER, "caf" ANSI_E_ACUTE, 0, 8,
     "OnSendToServer(8, caf\\u00e9)", NULL, NULL},
    {"a packet handed in by the host", TO_SERVER_HOST, "packet", 0, 9, "OnSendToServer(9, packet)",
     NULL, NULL},
    {"a null packet handed in by the host", TO_SERVER_HOST, NULL, 0, 0,
     "OnSendToServer(0, <empty>)", NULL, NULL},
    {"a log line is read to its NUL, not its length", TO_LOG, "connecting to server", 3, 0,
     "OnSDKLogMsg(connecting to server)", NULL, NULL},
    {"a null log line", TO_LOG, NULL, 10, 0, "OnSDKLogMsg(<empty>)", NULL, NULL},
    {"a log line with a non-ASCII letter", TO_LOG, "caf" ANSI_E_ACUTE, 4, 0,
     "OnSDKLogMsg(caf\\u00e9)", NULL, NULL},
    {"a log line handed in by the host", TO_LOG_HOST, "host line", 0, 0, "OnSDKLogMsg(host line)",
     NULL, NULL},
    {"a refreshed token raises nothing", REFRESH, "token", 5, 5, "", NULL, NULL},
    {"connected", NET_STATUS, "login.example:443", 3, 1, "OnEventWSSeted(1)", NULL, NULL},
    {"disconnected", NET_STATUS, "", -1, 0, "OnEventWSSeted(0)", NULL, NULL},
    {"connected, given as 2", NET_STATUS, "h", 1, 2, "OnEventWSSeted(1)", NULL, NULL},
};
#define ROW_COUNT (sizeof kRows / sizeof kRows[0])

/* The bound wrapper the deliveries go through. */
static zemlogin_wrapper* bound;

/* The sdkdouble_ calls go through the callback the wrapper registered and answer 1 while there is
   one, whatever the handlers do. The host channels enter the bridge directly through bound, which
   must be set before the first row. */
static void deliver(const struct delivery_row* row) {
  switch (row->channel) {
    case TO_APP:
      CHECK_INT(sdkdouble_send_to_app(row->data, (uint32_t)row->number), 1);
      break;
    case TO_APP_HOST:
      zemlogin_login_sdk_send_to_app(bound, row->data, (uint32_t)row->number);
      break;
    case TO_SERVER:
      CHECK_INT(sdkdouble_send_to_server(row->id, row->data), 1);
      break;
    case TO_SERVER_HOST:
      zemlogin_login_sdk_send_to_server(bound, row->id, row->data);
      break;
    case TO_LOG:
      CHECK_INT(sdkdouble_callback_log(row->data, (uint32_t)row->number), 1);
      break;
    case TO_LOG_HOST:
      zemlogin_on_sdk_log_callback(bound, row->data, (uint32_t)row->number);
      break;
    case REFRESH:
      CHECK_INT(sdkdouble_refresh_token(row->id, row->data, (uint32_t)row->number), 1);
      break;
    case NET_STATUS:
      /* The row's id is passed as the connected flag, so the row with id 2 sends 2 and expects
         OnEventWSSeted(1). */
      zemlogin_set_current_net_status(bound, (int32_t)row->id, row->number, TEXT(row->data), 0);
      break;
    default:
      /* A string literal is never null, so negating it gives 0: a channel without a case fails the
         check. */
      CHECK(!"a known channel");
  }
}

/* Passed through a void pointer, so that run_rows has the shape a thread function needs and the
   same rows can run on either thread. */
struct delivery_run {
  const char* where;
  int expect_nothing; /* the handlers are removed */
};

/* Delivers every row and checks what was heard, and that each handler ran on
 * the thread that made the delivery. */
static void run_rows(void* context) {
  const struct delivery_run* run = (const struct delivery_run*)context;
  const test_thread_id self = test_current_thread();
  size_t r;
  for (r = 0; r < ROW_COUNT; ++r) {
    const struct delivery_row* row = &kRows[r];
    char what[256];
    char text[8192];
    int i;
    sprintf(what, "%s: %s", run->where, row->name);
    /* Cleared for each row, or an event from the row before would count for this one. */
    heard_clear();
    deliver(row);
    heard_join(text, sizeof text);
    check_match_at(__FILE__, __LINE__, what, text, run->expect_nothing ? "" : row->heard);
    /* Used by the wrong-kind row: its log line has to name errcode, a detail the pattern *command
       1* leaves open. */
    if (!run->expect_nothing && row->also != NULL && strstr(text, row->also) == NULL) {
      check_fail_at(__FILE__, __LINE__, what, "the heard line does not name the member");
    }
    /* Checked even with the handlers removed; the row's 987654321 must not pass from the payload
       into the log line. */
    if (row->never != NULL && strstr(text, row->never) != NULL) {
      check_fail_at(__FILE__, __LINE__, what, "the heard line carries the payload's value");
    }
    /* Stops at MAX_HEARD because heard_count goes on past the entries that were stored. */
    for (i = 0; i < heard_count && i < MAX_HEARD; ++i) {
      if (!test_same_thread(heard[i].thread, self)) {
        check_fail_at(__FILE__, __LINE__, what, "the handler ran on another thread");
      }
    }
  }
  heard_clear();
}

/* ---- Lifetime, version, null handles ------------------------------------------------------ */

static void test_version(void) {
  int32_t major = -1;
  int32_t minor = -1;
  int32_t patch = -1;
  const char* text = zemlogin_get_version(&major, &minor, &patch);
  CHECK_STR(text, ZEMLOGIN_VERSION);
  CHECK_INT(major, ZEMLOGIN_VERSION_MAJOR);
  CHECK_INT(minor, ZEMLOGIN_VERSION_MINOR);
  CHECK_INT(patch, ZEMLOGIN_VERSION_PATCH);
  /* The outputs may be null, singly or together, and the same pointer comes back each time. */
  CHECK(zemlogin_get_version(NULL, NULL, NULL) == text);
  major = -1;
  CHECK_STR(zemlogin_get_version(&major, NULL, NULL), ZEMLOGIN_VERSION);
  CHECK_INT(major, ZEMLOGIN_VERSION_MAJOR);
}

/* A query through a null handle: nothing, or the empty string. */
static void check_null_handle_query(const char* file, int line, zemlogin_char16* result,
                                    size_t length) {
  /* Either answer is allowed for a null handle; with null there is nothing to compare or free. */
  if (result == NULL) return;
  check_text16_at(file, line, "query result through a null handle", result, length, "");
  zemlogin_string_free(result);
}
/* call must name length_, the local declared here; it is evaluated once, before length_ is read.
   In the last use the call passes NULL instead, and length_ keeps its 0. */
#define CHECK_NULL_HANDLE_QUERY(call)                              \
  do {                                                             \
    size_t length_ = 0;                                            \
    zemlogin_char16* result_ = call;                               \
    check_null_handle_query(__FILE__, __LINE__, result_, length_); \
  } while (0)

static int32_t ZEMLOGIN_CALL never_called_ws(void* user, int32_t connected) {
  (void)user;
  (void)connected;
  check_fail_at(__FILE__, __LINE__, "handler", "called through a null handle");
  return ZEMLOGIN_HANDLED;
}

/* Must run before any wrapper is initialised, because it ends by checking that the SDK double has
   made no object since its reset. Calls without a result pass by returning and by leaving no SDK
   call behind. */
static void test_null_handle(void) {
  static const zemlogin_char16 kText[] = {'x', 0};
  zemlogin_token_pair pair;
  const int calls = sdkdouble_call_count();
  zemlogin_string_free(NULL);
  zemlogin_destroy(NULL);
  zemlogin_dispose(NULL);
  CHECK_INT(zemlogin_init_wrapper(NULL, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0), 0);
  CHECK_INT(zemlogin_init_wrapper_ex(NULL, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0, 1), 0);
  zemlogin_login_sdk_send_to_server(NULL, 1, "p");
  zemlogin_server_send_to_login_sdk(NULL, 1, kText, 1);
  zemlogin_set_current_net_status(NULL, 1, 1, kText, 1, 1);
  zemlogin_set_use_app_net_request(NULL, 1);
  zemlogin_on_sdk_log_callback(NULL, "l", 1);
  zemlogin_login_sdk_send_to_app(NULL, JUMP_TO_U, 0);
  zemlogin_send_login_request(NULL, kText, 1, kText, 1);
  zemlogin_send_login_request_ex(NULL, kText, 1, kText, 1, kText, 1, kText, 1);
  zemlogin_send_third_login_request(NULL, 3, kText, 1, kText, 1);
  zemlogin_send_credit_login_req(NULL, 5, kText, 1);
  zemlogin_send_vq_ticket_login_request(NULL, 5, kText, 1);
  zemlogin_send_mobile_login_req(NULL, kText, 1, kText, 1, kText, 1);
  zemlogin_send_anonymous_request(NULL);
  zemlogin_login_by_once_token(NULL, 5, kText, 1, kText, 1, kText, 1);
  zemlogin_login_h5_data(NULL, kText, 1);
  zemlogin_register(NULL, kText, 1, kText, 1, kText, 1);
  zemlogin_register_send_sms(NULL, kText, 1);
  zemlogin_send_mobile_sms(NULL, kText, 1);
  zemlogin_kick_off(NULL, 5, kText, 1);
  zemlogin_logout(NULL);

  /* Filled with a pattern so that the zeros checked below can only have been written by
     zemlogin_get_otp, which clears the pair on failure too. */
  memset(&pair, 0x5A, sizeof pair);
  CHECK_INT(zemlogin_get_otp(NULL, &pair), 0);
  CHECK_INT(pair.tokenType, 0);
  CHECK(pair.token == NULL);
  CHECK_INT(pair.tokenLength, 0);
  CHECK_INT(zemlogin_get_otp(NULL, NULL), 0);
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_web_token(NULL, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_bind_mobile_web_url(NULL, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_q_url_data(NULL, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_app_common_data(NULL, 1, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_h5_info_ex(NULL, 1, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_web_token_url(NULL, kText, 1, kText, 1, kText, 1, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_once_login_token(NULL, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_union_id(NULL, 1, kText, 1, &length_));
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_web_token(NULL, NULL));

  /* A real function is offered here, where the other setters get null: through a null handle it
     must be ignored. */
  zemlogin_set_ws_seted_handler(NULL, &never_called_ws, NULL);
  zemlogin_set_send_to_server_handler(NULL, NULL, NULL);
  zemlogin_set_anonymous_login_finish_handler(NULL, NULL, NULL);
  zemlogin_set_register_failed_handler(NULL, NULL, NULL);
  zemlogin_set_register_success_handler(NULL, NULL, NULL);
  zemlogin_set_kick_off_handler(NULL, NULL, NULL);
  zemlogin_set_login_failed_handler(NULL, NULL, NULL);
  zemlogin_set_login_success_handler(NULL, NULL, NULL);
  zemlogin_set_send_sms_failed_handler(NULL, NULL, NULL);
  zemlogin_set_jump_url_handler(NULL, NULL, NULL);
  zemlogin_set_sdk_log_msg_handler(NULL, NULL, NULL);

  CHECK_CALLS(calls, "");
  CHECK_INT(sdkdouble_created_objects(), 0);
}

/* ---- Queries --------------------------------------------------------------------------- */

enum query {
  /* Indexes kQueries and selects the case in run_query, so the two must be kept in step. The last
     two call the same function and differ only in the developer id. */
  Q_WEB_TOKEN,
  Q_BIND_MOBILE_WEB_URL,
  Q_Q_URL_DATA,
  Q_APP_COMMON_DATA,
  Q_H5_INFO_EX,
  Q_WEB_TOKEN_URL,
  Q_UNION_ID,
  Q_UNION_ID_EMPTY_DEVELOPER,
  Q_COUNT
};
struct query_row {
  const char* name;
  int slot; /* whose scripted text answers */
  const char* call;
};
/* The expected arguments are those fixed in run_query: 123 for the two functions that share
   GetAppCommonData, 9 for the union id. The arguments of GetQUrlData are filled in by the bridge,
   since the host gives none. */
static const struct query_row kQueries[Q_COUNT] = {
    {"zemlogin_get_web_token", SLOT_GET_WEB_TOKEN, "GetWebToken()"},
    {"zemlogin_get_bind_mobile_web_url", SLOT_GET_BIND_MOBILE_WEB_URL, "GetBindMobileWebUrl()"},
    {"zemlogin_get_q_url_data", SLOT_GET_Q_URL_DATA, "GetQUrlData(0, , )"},
    {"zemlogin_get_app_common_data", SLOT_GET_APP_COMMON_DATA, "GetAppCommonData(123)"},
    {"zemlogin_get_h5_info_ex", SLOT_GET_APP_COMMON_DATA, "GetAppCommonData(123)"},
    {"zemlogin_get_web_token_url", SLOT_GET_WEB_TOKEN_URL,
     "GetWebTokenUrl(https://b, busi, d1;d2)"},
    {"zemlogin_get_union_id", SLOT_GET_UNION_ID, "GetUnionId(9, dev)"},
    {"zemlogin_get_union_id, empty developer id", SLOT_GET_UNION_ID, "GetUnionId(9, )"},
};

/* length may be null, for a host that wants only the text. The default's null makes the caller's
   non-null check fail. */
static zemlogin_char16* run_query(int which, zemlogin_wrapper* w, size_t* length) {
  switch (which) {
    case Q_WEB_TOKEN:
      return zemlogin_get_web_token(w, length);
    case Q_BIND_MOBILE_WEB_URL:
      return zemlogin_get_bind_mobile_web_url(w, length);
    case Q_Q_URL_DATA:
      return zemlogin_get_q_url_data(w, length);
    case Q_APP_COMMON_DATA:
      return zemlogin_get_app_common_data(w, 123, length);
    case Q_H5_INFO_EX:
      return zemlogin_get_h5_info_ex(w, 123, length);
    case Q_WEB_TOKEN_URL:
      return zemlogin_get_web_token_url(w, TEXT("https://b"), TEXT("busi"), TEXT("d1;d2"), length);
    case Q_UNION_ID:
      return zemlogin_get_union_id(w, 9, TEXT("dev"), length);
    case Q_UNION_ID_EMPTY_DEVELOPER:
      return zemlogin_get_union_id(w, 9, TEXT(""), length);
    default:
      return NULL;
  }
}

/* A query's result: non-null, `expected` (UTF-8) unit by unit with its length,
 * a NUL unit after it; then freed. */
static void check_result_at(const char* file, int line, const char* what, zemlogin_char16* result,
                            size_t length, const char* expected) {
  size_t units = 0;
  char detail[96];
  if (!check_true_at(file, line, result != NULL, what)) return;
  /* Read no further than the NUL unit, whatever the stored length says. */
  while (result[units] != 0) ++units;
  /* The units counted up to the NUL decide the comparison, and the stored length is checked
     against them. A length of 12 for a text of 9 units would be reported here instead of causing a
     read past the end. */
  if (length != units) {
    sprintf(detail, "stored length %lu, but the text has %lu units before its NUL",
            (unsigned long)length, (unsigned long)units);
    check_fail_at(file, line, what, detail);
  }
  check_text16_at(file, line, what, result, units, expected);
  /* Takes over the string: the caller may not use or free result after this. */
  zemlogin_string_free(result);
}
/* `result` is evaluated before `length` is read: it may be the query call that stores it. */
#define CHECK_RESULT(what, result, length, expected)                            \
  do {                                                                          \
    zemlogin_char16* result_ = (result);                                        \
    check_result_at(__FILE__, __LINE__, (what), result_, (length), (expected)); \
  } while (0)

/* The same when no length pointer was given: the text is read to its NUL. */
static void check_result_to_nul_at(const char* file, int line, const char* what,
                                   zemlogin_char16* result, const char* expected) {
  /* Counts the units itself, as no length was asked for, and frees the string at the end like
     check_result_at. */
  size_t length = 0;
  if (!check_true_at(file, line, result != NULL, what)) return;
  while (result[length] != 0) ++length;
  check_text16_at(file, line, what, result, length, expected);
  zemlogin_string_free(result);
}

static void test_bound_queries(zemlogin_wrapper* w) {
  /* The third pair shows that an empty SDK answer gives an empty string with length 0, not null. */
  static const char* const kAnswers[][2] = {
      /* the SDK's ANSI answer, the host's text in UTF-8 */
      {"answer to the query", "answer to the query"},
      {"caf" ANSI_E_ACUTE, "caf" UTF8_E_ACUTE},
      {"", ""},
  };
  int q;
  size_t a;
  for (q = 0; q < Q_COUNT; ++q) {
    const struct query_row* row = &kQueries[q];
    for (a = 0; a < sizeof kAnswers / sizeof kAnswers[0]; ++a) {
      /* An unlikely length, so a query that does not store one fails the comparison in
         check_result_at. */
      size_t length = 12345;
      int mark;
      zemlogin_char16* result;
      sdkdouble_set_text_result(row->slot, kAnswers[a][0]);
      mark = sdkdouble_call_count();
      /* Exactly one SDK call is allowed between mark and the check below, the one in row->call. */
      result = run_query(q, w, &length);
      CHECK_RESULT(row->name, result, length, kAnswers[a][1]);
      if (!CHECK_CALLS(mark, row->call)) printf("  (in %s)\n", row->name);
    }
    sdkdouble_set_text_result(row->slot, "no length asked");
    check_result_to_nul_at(__FILE__, __LINE__, row->name, run_query(q, w, NULL), "no length asked");
    /* Put back to empty so that no row leaves its text behind for a query that shares the slot. */
    sdkdouble_set_text_result(row->slot, "");
  }

  {
    /* Without every argument the web token address is empty and the SDK is not asked. */
    size_t length = 12345;
    const int mark = sdkdouble_call_count();
    /* Scripted so that an answer fetched from the SDK would show as "url" instead of the empty
       text expected. */
    sdkdouble_set_text_result(SLOT_GET_WEB_TOKEN_URL, "url");
    CHECK_RESULT("empty busiId",
                 zemlogin_get_web_token_url(w, TEXT("b"), TEXT(""), TEXT("d"), &length), length,
                 "");
    length = 12345;
    CHECK_RESULT("absent baseUrl",
                 zemlogin_get_web_token_url(w, ABSENT, TEXT("i"), TEXT("d"), &length), length, "");
    length = 12345;
    CHECK_RESULT("absent domainList",
                 zemlogin_get_web_token_url(w, TEXT("b"), TEXT("i"), ABSENT, &length), length, "");
    CHECK_CALLS(mark, "");
    sdkdouble_set_text_result(SLOT_GET_WEB_TOKEN_URL, "");
  }

  {
    /* The one-time password. */
    zemlogin_token_pair pair;
    const int mark = sdkdouble_call_count();
    memset(&pair, 0x5A, sizeof pair);
    /* A missing password is a normal answer: the SDK is asked, 0 comes back and the pair is
       cleared. */
    CHECK_INT(zemlogin_get_otp(w, &pair), 0); /* the SDK has none */
    CHECK_INT(pair.tokenType, 0);
    CHECK(pair.token == NULL);
    CHECK_INT(pair.tokenLength, 0);
    sdkdouble_set_otp(1, 3, "otp-text");
    memset(&pair, 0x5A, sizeof pair);
    CHECK_INT(zemlogin_get_otp(w, &pair), 1);
    CHECK_INT(pair.tokenType, 3);
    /* CHECK_RESULT also frees pair.token, so the pair must be filled again before its next use. */
    CHECK_RESULT("token pair", pair.token, pair.tokenLength, "otp-text");
    CHECK_CALLS(mark, "GetOTP(5060); GetOTP(5060)");
    /* A negative type must come through unchanged, and the text must be converted from ANSI. */
    sdkdouble_set_otp(1, -7, "caf" ANSI_E_ACUTE);
    memset(&pair, 0, sizeof pair);
    CHECK_INT(zemlogin_get_otp(w, &pair), 1);
    CHECK_INT(pair.tokenType, -7);
    CHECK_RESULT("token pair", pair.token, pair.tokenLength, "caf" UTF8_E_ACUTE);
    /* With nowhere to put the pair the answer is 0, although the SDK has a password ready. */
    CHECK_INT(zemlogin_get_otp(w, NULL), 0);
    sdkdouble_set_otp(0, 0, NULL);
  }

  {
    /* The once-login token: the SDK writes into a buffer of 2048 bytes. */
    static char full[2049];
    /* count is what the SDK double reports as written, size the number of bytes it is given to
       write; the rows set them apart to see which one the bridge follows. */
    struct once_row {
      const char* name;
      int32_t count;
      const char* bytes;
      size_t size;
      const char* expected;
    };
    struct once_row rows[7];
    size_t r;
    /* 2048 letters and a NUL, so full can serve both as the bytes written and as the expected
       text. */
    memset(full, 't', 2048);
    full[2048] = '\0';
    rows[0].name = "nothing written";
    rows[0].count = 0, rows[0].bytes = "ignored", rows[0].size = 7, rows[0].expected = "";
    rows[1].name = "a short token";
    rows[1].count = 5, rows[1].bytes = "token", rows[1].size = 5, rows[1].expected = "token";
    rows[2].name = "count shorter than the bytes";
    /* The count wins over the bytes: 3 of "token" gives "tok". */
    rows[2].count = 3, rows[2].bytes = "token", rows[2].size = 5, rows[2].expected = "tok";
    rows[3].name = "a zero byte inside ends it";
    /* The count covers five bytes, but the text ends at the zero byte after "to". */
    rows[3].count = 5, rows[3].bytes = "to\0en", rows[3].size = 5, rows[3].expected = "to";
    rows[4].name = "the whole capacity";
    /* The token fills the capacity and holds no NUL, so the count alone ends it; reading on for a
       NUL would leave the 2048 bytes. */
    rows[4].count = 2048, rows[4].bytes = full, rows[4].size = 2048, rows[4].expected = full;
    rows[5].name = "a negative count";
    /* A negative count means no token, even with five bytes in the buffer. */
    rows[5].count = -1, rows[5].bytes = "token", rows[5].size = 5, rows[5].expected = "";
    rows[6].name = "a count beyond the capacity";
    /* 5000 is more than the 2048 bytes offered, so the result is cut to those 2048. */
    rows[6].count = 5000, rows[6].bytes = full, rows[6].size = 2048, rows[6].expected = full;
    for (r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
      size_t length = 12345;
      int mark;
      sdkdouble_set_once_token(rows[r].count, rows[r].bytes, rows[r].size);
      mark = sdkdouble_call_count();
      CHECK_RESULT(rows[r].name, zemlogin_get_once_login_token(w, &length), length,
                   rows[r].expected);
      if (!CHECK_CALLS(mark, "GetOnceLoginToken(buffer, 2048)"))
        printf("  (in %s)\n", rows[r].name);
    }
    sdkdouble_set_once_token(5, "token", 5);
    check_result_to_nul_at(__FILE__, __LINE__, "once-login token, no length asked",
                           zemlogin_get_once_login_token(w, NULL), "token");
    sdkdouble_set_once_token(0, "", 0);
  }
}

/* Every query of a wrapper without an SDK: the empty string, no token pair,
 * and nothing asked of the SDK even though it has answers. */
static void test_unbound_queries(zemlogin_wrapper* w) {
  zemlogin_token_pair pair;
  size_t length;
  int q;
  /* Also run on a wrapper whose initialisation was refused, which must behave like one never
     initialised. */
  const int mark = sdkdouble_call_count();
  sdkdouble_set_otp(1, 3, "otp");
  sdkdouble_set_once_token(5, "token", 5);
  for (q = 0; q < Q_COUNT; ++q) {
    /* Without an answer to give, an empty result would prove nothing; now it shows that the SDK
       was left alone. */
    sdkdouble_set_text_result(kQueries[q].slot, "answer");
    length = 12345;
    CHECK_RESULT(kQueries[q].name, run_query(q, w, &length), length, "");
    check_result_to_nul_at(__FILE__, __LINE__, kQueries[q].name, run_query(q, w, NULL), "");
  }
  length = 12345;
  CHECK_RESULT("zemlogin_get_once_login_token", zemlogin_get_once_login_token(w, &length), length,
               "");
  memset(&pair, 0x5A, sizeof pair);
  CHECK_INT(zemlogin_get_otp(w, &pair), 0);
  CHECK_INT(pair.tokenType, 0);
  CHECK(pair.token == NULL);
  CHECK_INT(pair.tokenLength, 0);
  CHECK_CALLS(mark, "");
}

/* ---- Requests -------------------------------------------------------------------------- */

/* Every request as the SDK receives it (nothing for the refused ones); `w` bound. */
static void test_requests(zemlogin_wrapper* w) {
  /* Five units with a NUL in third place. SendMobileSMS is expected to receive "13": the text ends
     at the NUL although the count is 5. */
  static const zemlogin_char16 kWithNul[] = {'1', '3', 0, ' ', '8'};
  int mark;

/* Takes the mark, makes the one call and checks what it caused, so each line stands alone. An
   empty expected text means the bridge refused the request before it reached the SDK. */
#define REQUEST(call, expected)    \
  do {                             \
    mark = sdkdouble_call_count(); \
    call;                          \
    CHECK_CALLS(mark, expected);   \
  } while (0)

  /* The SDK gets the password as a SHA-1 digest in hex, not as the text, and the bridge adds the
     login type UP_Login itself. */
  REQUEST(zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret")),
          "SendLoginRequest(alice, " DIGEST_OF_SECRET ", UP_Login)");
  REQUEST(zemlogin_send_login_request(w, TEXT("bob"), TEXT("")),
          "SendLoginRequest(bob, " DIGEST_OF_EMPTY ", UP_Login)");
  /* Absent texts are treated as empty ones, so this is still sent, with the digest of nothing. */
  REQUEST(zemlogin_send_login_request(w, ABSENT, ABSENT),
          "SendLoginRequest(, " DIGEST_OF_EMPTY ", UP_Login)");
  /* The account and the password are both converted to ANSI first, and the digest is taken of the
     converted bytes. */
  REQUEST(zemlogin_send_login_request(w, TEXT("Ren" UTF8_E_ACUTE "e"), TEXT("p" UTF8_E_ACUTE "ss")),
          "SendLoginRequest(Ren" ANSI_E_ACUTE_SHOWN "e, " DIGEST_OF_P_E_ACUTE_SS ", UP_Login)");
  REQUEST(zemlogin_send_login_request_ex(w, TEXT("alice"), TEXT("secret"), TEXT("act"),
                                         TEXT("{\"k\":1}")),
          "SendLoginRequestEx(alice, " DIGEST_OF_SECRET ", act, {\"k\":1}, UP_Login)");
  REQUEST(zemlogin_send_login_request_ex(w, TEXT("u"), TEXT("p" UTF8_E_ACUTE "ss"), ABSENT, ABSENT),
          "SendLoginRequestEx(u, " DIGEST_OF_P_E_ACUTE_SS ", , , UP_Login)");
  /* The code moves to the front and the type to second place; the host's last text ends up last,
     with the fields between filled by the bridge. */
  REQUEST(zemlogin_send_third_login_request(w, 3, TEXT("code"), TEXT("zem")),
          "SendThirdLoginRequest(code, 3, , , , , 0, , zem)");
  REQUEST(zemlogin_send_third_login_request(w, 7, TEXT("code"), ABSENT),
          "SendThirdLoginRequest(code, 7, , , , , 0, , )");
  REQUEST(zemlogin_send_third_login_request(w, -1, TEXT("code"), TEXT("")),
          "SendThirdLoginRequest(code, -1, , , , , 0, , )");
  /* The code is required here: empty or absent, nothing is sent. */
  REQUEST(zemlogin_send_third_login_request(w, 3, TEXT(""), TEXT("zem")), "");
  REQUEST(zemlogin_send_third_login_request(w, 3, ABSENT, TEXT("zem")), "");
  /* The largest id passes unchanged, while 0 counts as no id and is refused, as is an empty or
     absent ticket. */
  REQUEST(zemlogin_send_vq_ticket_login_request(w, UINT64_MAX, TEXT("tok")),
          "SendVQTicketLoginRequest(18446744073709551615, 0, tok, VQ_Login)");
  REQUEST(zemlogin_send_vq_ticket_login_request(w, 0, TEXT("tok")), "");
  REQUEST(zemlogin_send_vq_ticket_login_request(w, 9, TEXT("")), "");
  REQUEST(zemlogin_send_vq_ticket_login_request(w, 9, ABSENT), "");
  /* The last text may be absent, but not the first: with that one empty or absent nothing is sent. */
  REQUEST(zemlogin_send_mobile_login_req(w, TEXT("138"), TEXT("1234"), ABSENT),
          "SendMobileLoginReq(138, 1234, , Mobile_Login)");
  REQUEST(zemlogin_send_mobile_login_req(w, TEXT(""), TEXT("1234"), TEXT("a")), "");
  REQUEST(zemlogin_send_mobile_login_req(w, ABSENT, TEXT("1234"), TEXT("a")), "");
  REQUEST(zemlogin_send_anonymous_request(w), "SendAnonymousRequest(Anonymou_Login)");
  /* An id of 0 is accepted here, unlike in the ticket login; it is the three texts that must be
     present. */
  REQUEST(zemlogin_login_by_once_token(w, 0, TEXT("otp"), TEXT("src"), TEXT("dst")),
          "LoginByOnceToken(0, otp, src, dst, )");
  REQUEST(zemlogin_login_by_once_token(w, 5, TEXT(""), TEXT("src"), TEXT("dst")), "");
  REQUEST(zemlogin_login_by_once_token(w, 5, TEXT("otp"), ABSENT, TEXT("dst")), "");
  REQUEST(zemlogin_login_by_once_token(w, 5, TEXT("otp"), TEXT("src"), ABSENT), "");
  REQUEST(zemlogin_login_h5_data(w, TEXT("qr-data")), "LoginH5Data(qr-data, QR_Login)");
  REQUEST(zemlogin_login_h5_data(w, TEXT("")), "");
  REQUEST(zemlogin_login_h5_data(w, ABSENT), "");
  /* Registration sends the password hashed like the logins do, and leaves the last SDK argument
     empty. */
  REQUEST(zemlogin_register(w, TEXT("138"), TEXT("1234"), TEXT("secret")),
          "Register(138, 1234, " DIGEST_OF_SECRET ", )");
  REQUEST(zemlogin_register_send_sms(w, TEXT("138")), "RegisterSendSMS(138, )");
  REQUEST(zemlogin_send_mobile_sms(w, TEXT("139")), "SendMobileSMS(139, )");
  REQUEST(zemlogin_send_mobile_sms(w, kWithNul, 5), "SendMobileSMS(13, )");
  REQUEST(zemlogin_kick_off(w, 77, TEXT("session")), "KickOff(77, session)");
  REQUEST(zemlogin_kick_off(w, 77, TEXT("")), "");
  REQUEST(zemlogin_kick_off(w, 77, ABSENT), "");
  REQUEST(zemlogin_logout(w), "Logout()");
  /* Counts are honoured: only the first units of a longer buffer are sent. */
  REQUEST(zemlogin_kick_off(w, 1, u16("sessionXYZ"), 7), "KickOff(1, session)");

  /* A credential login goes out only for a stored credential. */
  REQUEST(zemlogin_send_credit_login_req(w, 5, TEXT("QR_Login")), "GetCred(5)");
  /* The same call as before, now with a credential stored: the lookup is followed by the request. */
  sdkdouble_set_cred_present(1);
  REQUEST(zemlogin_send_credit_login_req(w, 5, TEXT("QR_Login")),
          "GetCred(5); SendCreditLoginReq(5, QR_Login)");
  /* An empty or absent login type falls back to UP_Login. */
  REQUEST(zemlogin_send_credit_login_req(w, 5, TEXT("")),
          "GetCred(5); SendCreditLoginReq(5, UP_Login)");
  REQUEST(zemlogin_send_credit_login_req(w, 5, ABSENT),
          "GetCred(5); SendCreditLoginReq(5, UP_Login)");
  sdkdouble_set_cred_present(0);

  /* Relay and switches. */
  heard_clear();
  REQUEST(zemlogin_server_send_to_login_sdk(w, 42, TEXT("{\"reply\":1}")),
          "ServerSendToLoginSdk(42, {\"reply\":1})");
  /* A reply is relayed even when empty and with id 0; the bridge does not judge packets. */
  REQUEST(zemlogin_server_send_to_login_sdk(w, 0, ABSENT), "ServerSendToLoginSdk(0, )");
  REQUEST(zemlogin_server_send_to_login_sdk(w, UINT64_MAX, TEXT("caf" UTF8_E_ACUTE)),
          "ServerSendToLoginSdk(18446744073709551615, caf" ANSI_E_ACUTE_SHOWN ")");
  REQUEST(zemlogin_set_use_app_net_request(w, 1), "SetUseAPPNetRequest(true)");
  REQUEST(zemlogin_set_use_app_net_request(w, 0), "SetUseAPPNetRequest(false)");
  REQUEST(zemlogin_set_current_net_status(w, 1, 3, TEXT("login.example:443"), 0),
          "SetCurrentNetStatus(true, 3, login.example:443)");
  /* A last argument of 1 adds SetTestEnv(true) after the status; with 0, as above, SetTestEnv is
     not called at all. */
  REQUEST(zemlogin_set_current_net_status(w, 0, -1, TEXT(""), 1),
          "SetCurrentNetStatus(false, -1, ); SetTestEnv(true)");
  /* Of the relay calls above, the two status calls alone raise an event, in the order they were
     made. */
  CHECK_HEARD("OnEventWSSeted(1) | OnEventWSSeted(0)");
  heard_clear();
#undef REQUEST
}

/* Every request and host-side relay call of a wrapper without an SDK: nothing
 * reaches the SDK, and the network status raises nothing. The sink's
 * operations need no binding: they raise their handlers. */
static void test_unbound_requests(zemlogin_wrapper* w) {
  /* Without a closing NUL: the count of 1 is all that marks its end. */
  static const zemlogin_char16 kText[] = {'x'};
  const int mark = sdkdouble_call_count();
  /* A credential is stored so that the missing binding is the only reason for
     zemlogin_send_credit_login_req to send nothing. */
  sdkdouble_set_cred_present(1);
  heard_clear();
  zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret"));
  zemlogin_send_login_request_ex(w, TEXT("alice"), TEXT("secret"), TEXT("a"), TEXT("{}"));
  zemlogin_send_third_login_request(w, 3, TEXT("code"), TEXT("zem"));
  zemlogin_send_credit_login_req(w, 5, TEXT("QR_Login"));
  zemlogin_send_vq_ticket_login_request(w, 5, TEXT("tok"));
  zemlogin_send_mobile_login_req(w, TEXT("138"), TEXT("1234"), TEXT("a"));
  zemlogin_send_anonymous_request(w);
  zemlogin_login_by_once_token(w, 5, TEXT("otp"), TEXT("src"), TEXT("dst"));
  zemlogin_login_h5_data(w, TEXT("qr"));
  zemlogin_register(w, TEXT("138"), TEXT("1234"), TEXT("secret"));
  zemlogin_register_send_sms(w, TEXT("138"));
  zemlogin_send_mobile_sms(w, TEXT("138"));
  zemlogin_kick_off(w, 77, TEXT("session"));
  zemlogin_logout(w);
  zemlogin_server_send_to_login_sdk(w, 1, kText, 1);
  zemlogin_set_use_app_net_request(w, 1);
  zemlogin_set_current_net_status(w, 1, 1, TEXT("h"), 1);
  CHECK_HEARD("");
  CHECK_CALLS(mark, "");
  sdkdouble_set_cred_present(0);

  /* These three go from the SDK's side to the host and need no SDK object, so their handlers run
     on an unbound wrapper. */
  zemlogin_login_sdk_send_to_server(w, 9, "packet");
  CHECK_HEARD("OnSendToServer(9, packet)");
  heard_clear();
  zemlogin_on_sdk_log_callback(w, "line", 4);
  CHECK_HEARD("OnSDKLogMsg(line)");
  heard_clear();
  zemlogin_login_sdk_send_to_app(w, JUMP_TO_U, 0);
  CHECK_HEARD("OnJumpUrl(c, u)");
  heard_clear();
  /* The same mark as at the top: the three raises have not touched the SDK either. */
  CHECK_CALLS(mark, "");
}

/* ---- A password login with its packets relayed by the host ------------------------------ */

struct relay_exchange {
  /* Handed to the handler and the hook as their context; the handler needs the wrapper to send its
     reply. */
  zemlogin_wrapper* wrapper;
  int replies_seen;
};

/* The SDK's side: a login request produces two packets. */
static void send_two_packets(int slot, void* context) {
  (void)slot;
  (void)context;
  /* Both packets go out while SendLoginRequest is still running, and the second only after the
     first has been answered, since the handler replies before it returns. */
  CHECK_INT(sdkdouble_send_to_server(101, "{\"step\":\"hello\"}"), 1);
  CHECK_INT(sdkdouble_send_to_server(102, "{\"step\":\"credentials\"}"), 1);
}

/* After both replies the SDK reports the login result. */
static void answer_after_second_reply(int slot, void* context) {
  struct relay_exchange* exchange = (struct relay_exchange*)context;
  (void)slot;
  /* The first reply only raises the count to 1. The second makes it 2 and reports success; later
     ones would do nothing. */
  if (++exchange->replies_seen == 2) {
    CHECK_INT(sdkdouble_send_to_app(
                  LOGIN_RES("\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\","
                            "\"passport\":\"alice\",\"context\":\"UP_Login\""),
                  0),
              1);
  }
}

/* The host's side: every packet goes to its server, whose reply goes back at once. */
static int32_t ZEMLOGIN_CALL relay_to_server(void* user, uint64_t requestId,
                                             const zemlogin_char16* data, size_t dataLength) {
  static const char kPrefix[] = "reply to ";
  struct relay_exchange* exchange = (struct relay_exchange*)user;
  struct line_builder b;
  zemlogin_char16 reply[256];
  size_t n = 0;
  size_t i;
  lb_begin(&b, EV_SEND_TO_SERVER);
  lb_u64(&b, requestId);
  lb_text(&b, data, dataLength);
  /* lb_end is not used because user is the exchange here, not &kUsers[EV_SEND_TO_SERVER], and its
     pointer check would fail. */
  append_text(b.text, sizeof b.text, ")");
  hear_line(b.text);
  for (i = 0; kPrefix[i] != '\0'; ++i) reply[n++] = (zemlogin_char16)kPrefix[i];
  /* The prefix takes 9 of the 256 units, so a packet longer than 247 units is cut instead of
     running over the buffer. */
  for (i = 0; i < dataLength && n < sizeof reply / sizeof reply[0]; ++i) reply[n++] = data[i];
  /* reply has no closing NUL; n tells its length. This enters the SDK again from inside its own
     packet callback, so the bridge has to allow such a call from within a handler. */
  zemlogin_server_send_to_login_sdk(exchange->wrapper, requestId, reply, n);
  return ZEMLOGIN_HANDLED;
}

/* The whole exchange happens inside the one login call: the hook sends packet 101, the handler
   replies, the reply's hook counts 1; packet 102 follows the same way, the count reaches 2, and
   the login result is raised before the request returns. */
static void test_password_login_with_relay(zemlogin_wrapper* w) {
  struct relay_exchange exchange;
  int mark;
  exchange.wrapper = w;
  exchange.replies_seen = 0;
  sdkdouble_set_hook(SLOT_SEND_LOGIN_REQUEST, &send_two_packets, NULL);
  sdkdouble_set_hook(SLOT_SERVER_SEND_TO_LOGIN_SDK, &answer_after_second_reply, &exchange);
  zemlogin_set_send_to_server_handler(w, &relay_to_server, &exchange);
  heard_clear();
  mark = sdkdouble_call_count();

  zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret"));

  /* The login request stands first although the replies were sent during it, because the double
     records a call before it runs the hook. */
  CHECK_CALLS(mark, "SendLoginRequest(alice, " DIGEST_OF_SECRET
                    ", UP_Login); "
                    "ServerSendToLoginSdk(101, reply to {\"step\":\"hello\"}); "
                    "ServerSendToLoginSdk(102, reply to {\"step\":\"credentials\"})");
  CHECK_HEARD(
      "OnSendToServer(101, {\"step\":\"hello\"}) | "
      "OnSendToServer(102, {\"step\":\"credentials\"}) | "
      "OnLoginSuccess(UP_Login, 0, 456, alice, 123)");
  CHECK_INT(exchange.replies_seen, 2);

  /* exchange lives on this stack frame, so the hook and the handler that point to it must be gone
     before the function returns. */
  sdkdouble_set_hook(SLOT_SEND_LOGIN_REQUEST, NULL, NULL);
  sdkdouble_set_hook(SLOT_SERVER_SEND_TO_LOGIN_SDK, NULL, NULL);
  zemlogin_set_send_to_server_handler(w, &on_send_to_server, &kUsers[EV_SEND_TO_SERVER]);
  heard_clear();
}

/* ---- Handlers: failing, replaced, removed --------------------------------------------------- */

static int other_jump_calls;
static void* other_jump_user;
static int kOtherUser;

static int32_t ZEMLOGIN_CALL other_jump_handler(void* user, const zemlogin_char16* loginType,
                                                size_t loginTypeLength, const zemlogin_char16* url,
                                                size_t urlLength) {
  ++other_jump_calls;
  other_jump_user = user;
  CHECK_TEXT16(loginType, loginTypeLength, "c");
  CHECK_TEXT16(url, urlLength, "u");
  return ZEMLOGIN_HANDLED;
}

static void remove_jump_handler(void* context) {
  zemlogin_set_jump_url_handler((zemlogin_wrapper*)context, NULL, NULL);
}

/* Whatever a recorder returns, run_rows expects the same events and the same answers from the
   deliveries: a failing handler does not stop the SDK's notification or the rows after it. */
static void test_handler_failures(void) {
  static const int32_t kResults[] = {ZEMLOGIN_HANDLER_FAILED, ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION,
                                     99, -1};
  size_t i;
  for (i = 0; i < sizeof kResults / sizeof kResults[0]; ++i) {
    struct delivery_run run;
    char where[64];
    sprintf(where, "handlers returning %ld", (long)kResults[i]);
    run.where = where;
    run.expect_nothing = 0;
    handler_result = kResults[i];
    run_rows(&run);
  }
  /* The recorders read this at each call, so it has to go back before the next test. */
  handler_result = ZEMLOGIN_HANDLED;
  {
    /* The next raise still reaches the handlers. */
    struct delivery_run run;
    run.where = "handlers succeeding again";
    run.expect_nothing = 0;
    run_rows(&run);
  }
}

/* Uses JUMP_TO_U as the probe: other_jump_calls shows whether the second handler ran, heard
   whether the recorder did. */
static void test_replace_and_remove(zemlogin_wrapper* w) {
  struct delivery_run run;

  /* Installing replaces the kind's handler. */
  heard_clear();
  other_jump_calls = 0;
  zemlogin_set_jump_url_handler(w, &other_jump_handler, &kOtherUser);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_INT(other_jump_calls, 1);
  CHECK(other_jump_user == &kOtherUser);
  CHECK_HEARD("");

  /* A null function removes it. */
  zemlogin_set_jump_url_handler(w, NULL, &kOtherUser);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  /* Still 1 from before: the delivery succeeded, but no handler took it. */
  CHECK_INT(other_jump_calls, 1);
  CHECK_HEARD("");

  /* Removed from another thread. */
  zemlogin_set_jump_url_handler(w, &other_jump_handler, &kOtherUser);
  /* A removal on one thread must hold for a raise on another as soon as the remover has finished. */
  if (CHECK(test_run_on_second_thread(&remove_jump_handler, w))) {
    CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
    CHECK_INT(other_jump_calls, 1);
    CHECK_HEARD("");
  }

  /* Installed again, it hears again. */
  zemlogin_set_jump_url_handler(w, &on_jump_url, &kUsers[EV_JUMP_URL]);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_HEARD("OnJumpUrl(c, u)");
  heard_clear();

  /* Every kind removed: nothing is heard of any delivery. */
  remove_handlers(w);
  run.where = "handlers removed";
  run.expect_nothing = 1;
  run_rows(&run);
  install_recorders(w);
}

/* Handlers replaced on one thread while another raises their event: each call
 * pairs a function with the user pointer it was installed with. */
#define SWAP_ROUNDS 3000
struct swap_counts {
  long a_calls;
  long b_calls;
  long raised;
};
static int kUserA;
static int kUserB;
static struct swap_counts swap_counts;

/* A and B each know their own pointer, so a function and user pointer changed in two separate
   steps would be caught here. */
static int32_t ZEMLOGIN_CALL swap_handler_a(void* user, const zemlogin_char16* loginType,
                                            size_t loginTypeLength, const zemlogin_char16* url,
                                            size_t urlLength) {
  (void)loginType, (void)loginTypeLength, (void)url, (void)urlLength;
  ++swap_counts.a_calls;
  if (user != &kUserA)
    check_fail_at(__FILE__, __LINE__, "handler A", "called with B's user pointer");
  return ZEMLOGIN_HANDLED;
}
static int32_t ZEMLOGIN_CALL swap_handler_b(void* user, const zemlogin_char16* loginType,
                                            size_t loginTypeLength, const zemlogin_char16* url,
                                            size_t urlLength) {
  (void)loginType, (void)loginTypeLength, (void)url, (void)urlLength;
  ++swap_counts.b_calls;
  if (user != &kUserB)
    check_fail_at(__FILE__, __LINE__, "handler B", "called with A's user pointer");
  return ZEMLOGIN_HANDLED;
}

/* Runs on the raising thread; only it writes swap_counts until it is joined. */
static void raise_jumps(void* context) {
  int i;
  (void)context;
  /* Counts deliveries the SDK double could make, which does not depend on a handler being
     installed; the test expects all 3000. */
  for (i = 0; i < SWAP_ROUNDS; ++i) {
    if (sdkdouble_send_to_app(JUMP_TO_U, 0) == 1) ++swap_counts.raised;
  }
}

static void test_replace_while_raising(zemlogin_wrapper* w) {
  test_thread* raiser;
  int i;
  memset(&swap_counts, 0, sizeof swap_counts);
  /* A is installed before the thread starts, so a raise finds A, B or no handler, never the
     recorder, whose heard array has no lock. */
  zemlogin_set_jump_url_handler(w, &swap_handler_a, &kUserA);
  raiser = test_start_thread(&raise_jumps, NULL);
  if (!CHECK(raiser != NULL)) return;
  /* B, none, A: both a direct replacement and a gap without a handler can fall in the middle of a
     raise. Each round ends on A, which the check after the join counts on. */
  for (i = 0; i < SWAP_ROUNDS; ++i) {
    zemlogin_set_jump_url_handler(w, &swap_handler_b, &kUserB);
    zemlogin_set_jump_url_handler(w, NULL, NULL);
    zemlogin_set_jump_url_handler(w, &swap_handler_a, &kUserA);
  }
  /* Joined before swap_counts is read, because the counters have no lock. */
  CHECK(test_join_thread(raiser));
  CHECK_INT(swap_counts.raised, SWAP_ROUNDS);
  /* At most, not exactly: a jump raised during a gap is heard by neither handler. How many are
     lost differs from run to run. */
  CHECK(swap_counts.a_calls + swap_counts.b_calls <= SWAP_ROUNDS);
  /* After the last replacement only A is called. */
  memset(&swap_counts, 0, sizeof swap_counts);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_INT(swap_counts.a_calls, 1);
  CHECK_INT(swap_counts.b_calls, 0);
  zemlogin_set_jump_url_handler(w, &on_jump_url, &kUsers[EV_JUMP_URL]);
  heard_clear();
}

/* ---- Initialisation and teardown -------------------------------------------------------- */

static void test_refused_initialisation(void) {
  static const zemlogin_char16 kEmpty[] = {0};
  zemlogin_wrapper* w = zemlogin_create();
  int arg;
  if (!CHECK(w != NULL)) return;
  /* Three texts, each once absent and once empty, make six cases, and each is tried with both init
     functions. */
  for (arg = 0; arg < 3; ++arg) {
    int empty;
    for (empty = 0; empty < 2; ++empty) {
      const zemlogin_char16* texts[3];
      size_t lengths[3];
      int i;
      char what[64];
      texts[0] = u16("1.0"), lengths[0] = 3;
      texts[1] = u16("appid"), lengths[1] = 5;
      texts[2] = u16("appkey"), lengths[2] = 6;
      for (i = 0; i < 3; ++i) {
        if (i == arg) {
          /* Absent is a null pointer, empty a real one to a NUL; the count is 0 for both. */
          texts[i] = empty ? kEmpty : NULL;
          lengths[i] = 0;
        }
      }
      sprintf(what, "argument %d %s", arg, empty ? "empty" : "absent");
      /* The second function is only tried when the first was refused as expected; a failure of
         either prints which argument was missing. */
      if (!CHECK_INT(zemlogin_init_wrapper(w, texts[0], lengths[0], texts[1], lengths[1], texts[2],
                                           lengths[2], 1, 1),
                     0) ||
          !CHECK_INT(zemlogin_init_wrapper_ex(w, texts[0], lengths[0], texts[1], lengths[1],
                                              texts[2], lengths[2], 0, 0, 1),
                     0)) {
        printf("  (with %s)\n", what);
      }
    }
  }
  /* An absent text's count is not read. */
  CHECK_INT(zemlogin_init_wrapper(w, NULL, 3, TEXT("appid"), TEXT("appkey"), 0, 0), 0);
  /* Counted since the reset at the start of main, so the tests before this one must not have bound
     a wrapper. */
  CHECK_INT(sdkdouble_created_objects(), 0);
  CHECK_INT(sdkdouble_call_count(), 0);
  /* Still unbound. */
  test_unbound_queries(w);
  zemlogin_destroy(w);
  CHECK_INT(sdkdouble_created_objects(), 0);
}

/* Init answering false still binds the wrapper: the later steps run, requests
 * reach the SDK, and destroying it releases the object. */
static void test_false_init(void) {
  zemlogin_wrapper* w = zemlogin_create();
  int mark = sdkdouble_call_count();
  if (!CHECK(w != NULL)) return;
  /* Put back to 1 at the end, since the double keeps the setting. */
  sdkdouble_set_init_result(0);
  /* The three flags are passed on in this order: 0 is Init's last argument, 1 asks for
     SetTestEnv(true), and the closing 0 becomes SetUseAPPNetRequest(false), which comes before
     SetTestEnv. */
  CHECK_INT(zemlogin_init_wrapper_ex(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 1, 0), 0);
  CHECK_CALLS(mark,
              "SetCallBack(sink); Init(appid, appkey, PC, 1.0, false); SetUseAPPNetRequest(false); "
              "SetTestEnv(true)");
  /* The object is kept although Init answered false; it must then be released like any other. */
  CHECK_INT(sdkdouble_live_objects(), 1);
  mark = sdkdouble_call_count();
  zemlogin_send_anonymous_request(w);
  CHECK_CALLS(mark, "SendAnonymousRequest(Anonymou_Login)");
  mark = sdkdouble_call_count();
  zemlogin_destroy(w);
  CHECK_CALLS(mark, "Release()");
  CHECK_INT(sdkdouble_live_objects(), 0);
  sdkdouble_set_init_result(1);
}

/* Initialising a bound wrapper again tears the old binding down first. */
static void test_init_again(zemlogin_wrapper* w) {
  /* w comes in bound, with one object made since the reset; both counts below build on that. */
  const int mark = sdkdouble_call_count();
  /* The test environment flag is 0 here, so no SetTestEnv follows, while the app net flag gives
     SetUseAPPNetRequest(true). */
  CHECK_INT(zemlogin_init_wrapper_ex(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0, 1), 1);
  MATCH_CALLS(mark,
              "Release(); SetCallBack(sink); Init(appid, appkey, PC, 1.0, false); "
              "SetUseAPPNetRequest(true)");
  /* Two made and one alive: the old object was released, not left behind. */
  CHECK_INT(sdkdouble_created_objects(), 2);
  CHECK_INT(sdkdouble_live_objects(), 1);
}

/* Takes over w and destroys it, so the caller may not use it afterwards. */
static void test_dispose_and_destroy(zemlogin_wrapper* w) {
  int mark = sdkdouble_call_count();
  zemlogin_token_pair pair;
  size_t length = 12345;
  zemlogin_dispose(w);
  CHECK_CALLS(mark, "Release()");
  CHECK_INT(sdkdouble_live_objects(), 0);
  /* A second dispose does nothing: counted from the same mark there is still a single Release. */
  zemlogin_dispose(w);
  CHECK_CALLS(mark, "Release()");

  /* Unbound now: the SDK no longer calls back and nothing reaches it. */
  mark = sdkdouble_call_count();
  heard_clear();
  /* 0 from the double means that no callback is registered any more, which is stronger than a
     handler that stays silent. */
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 0);
  CHECK_INT(sdkdouble_callback_log("line", 4), 0);
  zemlogin_send_anonymous_request(w);
  zemlogin_logout(w);
  /* A password is scripted so that the 0 below comes from the missing binding. */
  sdkdouble_set_otp(1, 3, "otp");
  memset(&pair, 0x5A, sizeof pair);
  CHECK_INT(zemlogin_get_otp(w, &pair), 0);
  CHECK(pair.token == NULL);
  sdkdouble_set_otp(0, 0, NULL);
  CHECK_RESULT("zemlogin_get_web_token after dispose", zemlogin_get_web_token(w, &length), length,
               "");
  CHECK_CALLS(mark, "");
  CHECK_HEARD("");

  /* It may be initialised again, and its handlers are still installed. */
  mark = sdkdouble_call_count();
  CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0), 1);
  CHECK_CALLS(mark, "SetCallBack(sink); Init(appid, appkey, PC, 1.0, false)");
  CHECK_INT(sdkdouble_live_objects(), 1);
  /* Handlers belong to the wrapper, not to the binding, so they outlive the dispose and hear the
     new SDK object. */
  CHECK_INT(sdkdouble_callback_log("again", 5), 1);
  CHECK_HEARD("OnSDKLogMsg(again)");
  heard_clear();

  /* Destroying runs the teardown; no handler is called afterwards. */
  mark = sdkdouble_call_count();
  zemlogin_destroy(w);
  CHECK_CALLS(mark, "Release()");
  CHECK_INT(sdkdouble_live_objects(), 0);
  /* w is destroyed by now; a callback still registered would lead into it. */
  CHECK_INT(sdkdouble_callback_log("late", 4), 0);
  CHECK_INT(sdkdouble_send_to_server(1, "late"), 0);
  CHECK_HEARD("");
}

int main(void) {
  zemlogin_wrapper* w;
  setvbuf(stdout, NULL, _IONBF, 0);
  sdkdouble_reset();

  /* These come first because they count SDK objects from zero: the null-handle and the refused
     tests expect none to exist. The false init makes one, so the double is reset after it. */
  test_version();
  test_null_handle();
  test_refused_initialisation();
  test_false_init();
  sdkdouble_reset();

  /* A wrapper never initialised. */
  w = zemlogin_create();
  if (CHECK(w != NULL)) {
    /* Installed although the wrapper is unbound, so that silence in the test means no event was
       raised. */
    install_recorders(w);
    test_unbound_requests(w);
    test_unbound_queries(w);
    zemlogin_destroy(w);
  }
  /* Clears the answers test_unbound_queries leaves scripted; test_bound_queries expects to find no
     password at first. */
  sdkdouble_reset();

  w = zemlogin_create();
  if (!CHECK(w != NULL)) return check_finish("c_api_test");
  /* deliver reads this for the host channels, so it is set before the first run_rows. */
  bound = w;
  {
    /* The real initialisation: 1, and Init with the platform "PC". */
    const int mark = sdkdouble_call_count();
    /* The two flags are Init's last argument and the test environment, here both on;
       SetUseAPPNetRequest is not called because this function has no flag for it. */
    CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 1, 1), 1);
    CHECK_CALLS(mark, "SetCallBack(sink); Init(appid, appkey, PC, 1.0, true); SetTestEnv(true)");
    CHECK_INT(sdkdouble_created_objects(), 1);
    CHECK_INT(sdkdouble_live_objects(), 1);
  }
  test_init_again(w);

  /* Before run_rows, which expects each kind to be recorded; up to here the wrapper had no
     handlers. */
  install_recorders(w);
  {
    struct delivery_run run;
    run.where = "calling thread";
    run.expect_nothing = 0;
    run_rows(&run);
    run.where = "second thread";
    /* The events are expected on the second thread now: run_rows takes its own thread as the one
       to compare with. */
    if (!CHECK(test_run_on_second_thread(&run_rows, &run))) printf("  (no second thread)\n");
  }
  test_handler_failures();
  test_replace_and_remove(w);
  test_replace_while_raising(w);
  test_requests(w);
  test_password_login_with_relay(w);
  test_bound_queries(w);
  test_dispose_and_destroy(w);
  /* w was destroyed in the call above, and deliver must not find the old pointer. */
  bound = NULL;

  sdkdouble_reset();
  u16_release_all();
  return check_finish("c_api_test");
}
