/* A host of the bridge built the way a Microsoft-toolchain host is built: a C
 * program compiled for the MSVC ABI and linked with lld-link against the
 * Microsoft-format import library made from Kelvara.def. It uses no C runtime
 * and no MinGW header or library; it talks to the bridge through zemlogin.h
 * only, and to the SDK test double (quonzem.dll beside Kelvara.dll) through
 * its control interface, to script the SDK's side.
 *
 * It runs one wrapper through its whole life: handlers for every event kind,
 * initialisation, a password login whose packets cross the host, one
 * notification per event kind, the queries, disposal and destruction. One line
 * per check; the exit code is the number of failed checks (0: all passed). */
#include "c_api/event_kinds.h"
#include "sdk_double/sdk_double.h"
#include "zemlogin/zemlogin.h"

/* ---- The little of kernel32 this program needs ---------------------------- */

typedef void* HANDLE;
typedef unsigned long DWORD;
#define STD_OUTPUT_HANDLE ((DWORD)-11)
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* data, DWORD size,
                                              DWORD* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

/* The compiler may call these for copies and clears of its own. */
void* memset(void* target, int value, size_t size) {
  volatile unsigned char* p = (volatile unsigned char*)target;
  while (size-- > 0) *p++ = (unsigned char)value;
  return target;
}
void* memcpy(void* target, const void* source, size_t size) {
  volatile unsigned char* p = (volatile unsigned char*)target;
  const unsigned char* q = (const unsigned char*)source;
  while (size-- > 0) *p++ = *q++;
  return target;
}

/* ---- Text helpers ---------------------------------------------------------- */

static size_t text_length(const char* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

static int text_equal(const char* a, const char* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

static int text_contains(const char* text, const char* part) {
  size_t n = text_length(part);
  for (; *text != 0; ++text) {
    size_t i = 0;
    while (i < n && text[i] == part[i]) ++i;
    if (i == n) return 1;
  }
  return n == 0;
}

/* A bounded text being built. */
typedef struct text_buffer {
  char data[2000]; /* under a page: no stack probe in any frame */
  size_t length;
} text_buffer;

static void put_char(text_buffer* b, char c) {
  if (b->length + 1 < sizeof b->data) b->data[b->length++] = c;
  b->data[b->length] = 0;
}
static void put_text(text_buffer* b, const char* text) {
  while (*text != 0) put_char(b, *text++);
}
static void put_bytes(text_buffer* b, const char* bytes, size_t size) {
  size_t i;
  for (i = 0; i < size; ++i) put_char(b, bytes[i]);
}
static void put_u32(text_buffer* b, uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) put_char(b, digits[--n]);
}
static void put_i32(text_buffer* b, int32_t value) {
  if (value < 0) {
    put_char(b, '-');
    put_u32(b, 0u - (uint32_t)value);
  } else {
    put_u32(b, (uint32_t)value);
  }
}
static void put_hex(text_buffer* b, uint32_t value, int digits) {
  static const char hex[] = "0123456789abcdef";
  while (digits-- > 0) put_char(b, hex[(value >> (4 * digits)) & 15u]);
}
/* Without a 64-bit division, which a 32-bit MSVC build takes from its runtime:
 * values of 32 bits in decimal, larger ones in hexadecimal. */
static void put_u64(text_buffer* b, uint64_t value) {
  uint32_t high = (uint32_t)(value >> 32);
  if (high == 0) {
    put_u32(b, (uint32_t)value);
  } else {
    put_text(b, "0x");
    put_hex(b, high, 8);
    put_hex(b, (uint32_t)value, 8);
  }
}
/* UTF-16 as text: printable ASCII as it is, every other unit as \uXXXX, an
 * absent text as <absent>. */
static void put_u16(text_buffer* b, const zemlogin_char16* text, size_t length) {
  size_t i;
  if (text == NULL) {
    put_text(b, "<absent>");
    return;
  }
  for (i = 0; i < length; ++i) {
    zemlogin_char16 unit = text[i];
    if (unit >= 0x20 && unit < 0x7f && unit != '\\') {
      put_char(b, (char)unit);
    } else {
      put_text(b, "\\u");
      put_hex(b, unit, 4);
    }
  }
}

static void write_out(const char* text, size_t size) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)size, &written, NULL);
}

/* ---- Checks ------------------------------------------------------------------ */

static int checks_run;
static int checks_failed;

static void check(int ok, const char* what, const char* detail) {
  text_buffer line;
  line.length = 0;
  line.data[0] = 0;
  ++checks_run;
  if (!ok) ++checks_failed;
  put_text(&line, ok ? "ok   " : "FAIL ");
  put_text(&line, what);
  if (!ok && detail != NULL && *detail != 0) {
    put_text(&line, ": ");
    put_text(&line, detail);
  }
  put_char(&line, '\n');
  write_out(line.data, line.length);
}

/* Checks that `found` is `expected`, showing both when it is not. */
static void check_text(const char* what, const char* found, const char* expected) {
  text_buffer detail;
  detail.length = 0;
  detail.data[0] = 0;
  put_text(&detail, "found \"");
  put_text(&detail, found);
  put_text(&detail, "\", expected \"");
  put_text(&detail, expected);
  put_text(&detail, "\"");
  check(text_equal(found, expected), what, detail.data);
}

/* A literal as the pointer and count of its units. */
#define U16(literal) (const zemlogin_char16*)(u"" literal), (sizeof(u"" literal) / 2 - 1)

/* ---- What the handlers heard ------------------------------------------------- */

/* Each handler gets its own context as `user`, and says so when it gets another. */
typedef struct handler_context {
  int kind;
  zemlogin_wrapper* wrapper;
  int32_t result; /* what the handler returns */
} handler_context;

static handler_context contexts[EV_COUNT];
/* Everything heard since the last take, one "; "-separated entry per event. */
static text_buffer heard;
static int heard_count[EV_COUNT];
/* When set, the send-to-server handler answers every packet as the host's server would. */
static int answer_packets;

static void begin_event(void* user, int kind) {
  if (heard.length != 0) put_text(&heard, "; ");
  put_text(&heard, event_kind_name(kind));
  if (user != &contexts[kind]) put_text(&heard, "[wrong user]");
  put_char(&heard, '(');
  ++heard_count[kind];
}
static void end_event(void) { put_char(&heard, ')'); }
static void sep(void) { put_text(&heard, ", "); }

/* The events heard since the last call, as text (valid until the next event). */
static const char* take_heard(void) {
  static text_buffer taken;
  taken = heard;
  heard.length = 0;
  heard.data[0] = 0;
  return taken.data;
}

static int32_t ZEMLOGIN_CALL on_ws_seted(void* user, int32_t connected) {
  begin_event(user, EV_WS_SETED);
  put_i32(&heard, connected);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_send_to_server(void* user, uint64_t requestId,
                                               const zemlogin_char16* data, size_t dataLength) {
  handler_context* context = (handler_context*)user;
  begin_event(user, EV_SEND_TO_SERVER);
  put_u64(&heard, requestId);
  sep();
  put_u16(&heard, data, dataLength);
  end_event();
  if (answer_packets && data != NULL) {
    /* The host's server answers "reply to <packet>". */
    static zemlogin_char16 reply[512];
    static const char prefix[] = "reply to ";
    size_t n = 0;
    size_t i;
    for (i = 0; prefix[i] != 0; ++i) reply[n++] = (zemlogin_char16)prefix[i];
    for (i = 0; i < dataLength && n < sizeof reply / sizeof reply[0]; ++i) reply[n++] = data[i];
    zemlogin_server_send_to_login_sdk(context->wrapper, requestId, reply, n);
  }
  return context->result;
}

static int32_t ZEMLOGIN_CALL on_anonymous_login_finish(void* user, const zemlogin_char16* uid,
                                                       size_t uidLength) {
  begin_event(user, EV_ANONYMOUS_LOGIN_FINISH);
  put_u16(&heard, uid, uidLength);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_register_failed(void* user, const zemlogin_char16* desc,
                                                size_t descLength, int32_t errorCode) {
  begin_event(user, EV_REGISTER_FAILED);
  put_u16(&heard, desc, descLength);
  sep();
  put_i32(&heard, errorCode);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_register_success(void* user, const zemlogin_char16* uid,
                                                 size_t uidLength) {
  begin_event(user, EV_REGISTER_SUCCESS);
  put_u16(&heard, uid, uidLength);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_kick_off(void* user, const zemlogin_char16* uid, size_t uidLength,
                                         int32_t type, const zemlogin_char16* tipText,
                                         size_t tipTextLength) {
  begin_event(user, EV_KICK_OFF);
  put_u16(&heard, uid, uidLength);
  sep();
  put_i32(&heard, type);
  sep();
  put_u16(&heard, tipText, tipTextLength);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_login_failed(void* user, const zemlogin_char16* loginType,
                                             size_t loginTypeLength,
                                             const zemlogin_char16* description,
                                             size_t descriptionLength, int32_t errorCode) {
  begin_event(user, EV_LOGIN_FAILED);
  put_u16(&heard, loginType, loginTypeLength);
  sep();
  put_u16(&heard, description, descriptionLength);
  sep();
  put_i32(&heard, errorCode);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_login_success(void* user, const zemlogin_char16* loginType,
                                              size_t loginTypeLength, int32_t action,
                                              const zemlogin_char16* vqid, size_t vqidLength,
                                              const zemlogin_char16* passport,
                                              size_t passportLength, const zemlogin_char16* uid,
                                              size_t uidLength) {
  begin_event(user, EV_LOGIN_SUCCESS);
  put_u16(&heard, loginType, loginTypeLength);
  sep();
  put_i32(&heard, action);
  sep();
  put_u16(&heard, vqid, vqidLength);
  sep();
  put_u16(&heard, passport, passportLength);
  sep();
  put_u16(&heard, uid, uidLength);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_send_sms_failed(void* user, const zemlogin_char16* desc,
                                                size_t descLength, int32_t errorCode) {
  begin_event(user, EV_SEND_SMS_FAILED);
  put_u16(&heard, desc, descLength);
  sep();
  put_i32(&heard, errorCode);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_jump_url(void* user, const zemlogin_char16* loginType,
                                         size_t loginTypeLength, const zemlogin_char16* url,
                                         size_t urlLength) {
  begin_event(user, EV_JUMP_URL);
  put_u16(&heard, loginType, loginTypeLength);
  sep();
  put_u16(&heard, url, urlLength);
  end_event();
  return ((handler_context*)user)->result;
}

static int32_t ZEMLOGIN_CALL on_sdk_log_msg(void* user, const zemlogin_char16* msg,
                                            size_t msgLength) {
  begin_event(user, EV_SDK_LOG_MSG);
  put_u16(&heard, msg, msgLength);
  end_event();
  return ((handler_context*)user)->result;
}

static void install_handlers(zemlogin_wrapper* w) {
  zemlogin_set_ws_seted_handler(w, on_ws_seted, &contexts[EV_WS_SETED]);
  zemlogin_set_send_to_server_handler(w, on_send_to_server, &contexts[EV_SEND_TO_SERVER]);
  zemlogin_set_anonymous_login_finish_handler(w, on_anonymous_login_finish,
                                              &contexts[EV_ANONYMOUS_LOGIN_FINISH]);
  zemlogin_set_register_failed_handler(w, on_register_failed, &contexts[EV_REGISTER_FAILED]);
  zemlogin_set_register_success_handler(w, on_register_success, &contexts[EV_REGISTER_SUCCESS]);
  zemlogin_set_kick_off_handler(w, on_kick_off, &contexts[EV_KICK_OFF]);
  zemlogin_set_login_failed_handler(w, on_login_failed, &contexts[EV_LOGIN_FAILED]);
  zemlogin_set_login_success_handler(w, on_login_success, &contexts[EV_LOGIN_SUCCESS]);
  zemlogin_set_send_sms_failed_handler(w, on_send_sms_failed, &contexts[EV_SEND_SMS_FAILED]);
  zemlogin_set_jump_url_handler(w, on_jump_url, &contexts[EV_JUMP_URL]);
  zemlogin_set_sdk_log_msg_handler(w, on_sdk_log_msg, &contexts[EV_SDK_LOG_MSG]);
}

/* ---- What the SDK double received -------------------------------------------- */

/* The calls recorded since call number `mark`, as "slot(arg, arg); slot()". */
static const char* calls_since(int mark) {
  static text_buffer b;
  int count = sdkdouble_call_count();
  int call;
  b.length = 0;
  b.data[0] = 0;
  for (call = mark; call < count; ++call) {
    int args = sdkdouble_call_arg_count(call);
    int arg;
    if (call != mark) put_text(&b, "; ");
    put_i32(&b, sdkdouble_call_slot(call));
    put_char(&b, '(');
    for (arg = 0; arg < args; ++arg) {
      size_t size = 0;
      const char* bytes = sdkdouble_call_arg(call, arg, &size);
      if (arg != 0) put_text(&b, ", ");
      put_bytes(&b, bytes, size);
    }
    put_char(&b, ')');
  }
  return b.data;
}

/* The SDK's side of a password login: the request produces two packets... */
static void send_two_packets(int slot, void* context) {
  (void)slot;
  (void)context;
  sdkdouble_send_to_server(101, "{\"step\":\"hello\"}");
  sdkdouble_send_to_server(102, "{\"step\":\"credentials\"}");
}
/* ...and after both replies the SDK reports the login result. */
static void answer_after_second_reply(int slot, void* context) {
  int* replies = (int*)context;
  (void)slot;
  if (++*replies == 2) {
    sdkdouble_send_to_app(
        "{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\","
        "\"vqid\":\"456\",\"passport\":\"alice\",\"context\":\"UP_Login\"}}",
        0);
  }
}

/* ---- Queries ------------------------------------------------------------------ */

/* Checks one query result: not null, NUL after `length` units, the text
 * expected; then frees it. */
static void check_query(const char* what, zemlogin_char16* result, size_t length,
                        const char* expected) {
  text_buffer found;
  found.length = 0;
  found.data[0] = 0;
  if (result == NULL) {
    check(0, what, "null result");
    return;
  }
  put_u16(&found, result, length);
  if (result[length] != 0) put_text(&found, " [no NUL after the text]");
  check_text(what, found.data, expected);
  zemlogin_string_free(result);
}

/* ---- Why an initialisation ended as it did --------------------------------------- */

/* Checks the wrapper's last initialisation result: its step, and for the steps
 * that loaded the SDK a path naming quonzem.dll; every text is present, ends
 * with a NUL and is freed with zemlogin_string_free. */
static void check_init_result(zemlogin_wrapper* w, int32_t step, const char* what) {
  zemlogin_init_result r;
  text_buffer detail;
  int32_t returned;
  int ok;
  detail.length = 0;
  detail.data[0] = 0;
  returned = zemlogin_get_last_init_result(w, &r);
  put_text(&detail, "step ");
  put_i32(&detail, r.step);
  put_text(&detail, " (returned ");
  put_i32(&detail, returned);
  put_text(&detail, "), problem ");
  put_i32(&detail, r.problem);
  put_text(&detail, ", path \"");
  if (r.path != NULL) put_u16(&detail, r.path, r.pathLength);
  put_text(&detail, "\", summary \"");
  if (r.summary != NULL) put_u16(&detail, r.summary, r.summaryLength);
  put_text(&detail, "\"");
  ok = returned == step && r.step == step && r.path != NULL && r.errorText != NULL &&
       r.summary != NULL;
  if (ok) {
    ok = r.path[r.pathLength] == 0 && r.errorText[r.errorTextLength] == 0 &&
         r.summary[r.summaryLength] == 0;
  }
  if (ok && step >= ZEMLOGIN_INIT_FACTORY_MISSING && step <= ZEMLOGIN_INIT_SUCCEEDED) {
    /* The SDK was loaded: from beside the bridge, by full path. */
    static const char tail[] = "\\quonzem.dll";
    size_t n = sizeof tail - 1;
    size_t i;
    ok = r.problem == ZEMLOGIN_LIBRARY_OK && r.bareName == 0 && r.pathLength > n;
    for (i = 0; ok && i < n; ++i) {
      zemlogin_char16 unit = r.path[r.pathLength - n + i];
      if (unit >= 'A' && unit <= 'Z') unit = (zemlogin_char16)(unit + ('a' - 'A'));
      ok = unit == (zemlogin_char16)tail[i];
    }
  }
  check(ok, what, detail.data);
  zemlogin_string_free(r.path);
  zemlogin_string_free(r.errorText);
  zemlogin_string_free(r.summary);
}

/* ---- The run -------------------------------------------------------------------- */

struct notification_row {
  const char* name;
  const char* json;
  const char* heard;
};

static const struct notification_row notification_rows[] = {
    {"login success: OnLoginSuccess with its texts in UTF-16",
     "{\"op_cmd\":\"1\",\"json_ver\":\"1\",\"login_res\":{\"errcode\":\"0\",\"uiaction\":\"0\","
     "\"uid\":\"123\",\"vqid\":\"456\",\"context\":\"UP_Login\",\"passport\":\"J\\u00fcrgen\","
     "\"description\":\"ok\"}}",
     "OnLoginSuccess(UP_Login, 0, 456, J\\u00fcrgen, 123)"},
    {"login failure: OnLoginFailed",
     "{\"op_cmd\":\"1\",\"login_res\":{\"errcode\":\"5\",\"uiaction\":\"1\",\"context\":\"UP_"
     "Login\","
     "\"description\":\"bad password\"}}",
     "OnLoginFailed(UP_Login, bad password, 5)"},
    {"time-out: OnLoginFailed with -2",
     "{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"no answer\","
     "\"op_cmd\":\"1\"}}",
     "OnLoginFailed(UP_Login, no answer, -2)"},
    {"jump to a web page: OnJumpUrl",
     "{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"6\",\"context\":\"c\","
     "\"description\":\"https://jump\"}}",
     "OnJumpUrl(c, https://jump)"},
    {"SMS failure: OnSendSmsFailed",
     "{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"3\",\"description\":\"too often\"}}",
     "OnSendSmsFailed(too often, 3)"},
    {"anonymous login: OnAnonymousLoginFinish",
     "{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"4\",\"uid\":\"777\"}}",
     "OnAnonymousLoginFinish(777)"},
    {"registration success: OnRegisterSuccess",
     "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"123\"}}",
     "OnRegisterSuccess(123)"},
    {"registration failure: OnRegisterFailed",
     "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"7\",\"description\":\"taken\"}}",
     "OnRegisterFailed(taken, 7)"},
    {"kick-off: OnKickOff",
     "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"123\",\"type\":\"2\",\"text\":\"elsewhere\","
     "\"title\":\"t\",\"richContext\":\"r\"}}",
     "OnKickOff(123, 2, elsewhere)"},
    {"a notification that raises nothing", "{\"op_cmd\":\"4\"}", ""},
    {"unreadable text raises nothing", "{\"op_cmd\":", ""},
};

static void run(void) {
  zemlogin_wrapper* w;
  int32_t major = -1, minor = -1, patch = -1;
  const char* version;
  int mark;
  int i;

  /* Version. */
  version = zemlogin_get_version(&major, &minor, &patch);
  check(version != NULL && text_equal(version, "1.0.0"), "zemlogin_get_version gives \"1.0.0\"",
        version);
  check(major == 1 && minor == 0 && patch == 0, "zemlogin_get_version stores 1, 0, 0", NULL);
  check(zemlogin_get_version(NULL, NULL, NULL) == version,
        "zemlogin_get_version takes null pointers and returns the same constant", NULL);

  /* A null wrapper does nothing. */
  {
    size_t length = 99;
    zemlogin_char16* text;
    zemlogin_token_pair pair = {7, NULL, 7};
    zemlogin_dispose(NULL);
    zemlogin_logout(NULL);
    zemlogin_set_jump_url_handler(NULL, on_jump_url, NULL);
    /* "Does nothing": no text at all, or an empty one; either reads as empty. */
    text = zemlogin_get_web_token(NULL, &length);
    check(length == 0 && (text == NULL || text[0] == 0),
          text == NULL ? "a query on a null wrapper gives null (read as empty), length 0"
                       : "a query on a null wrapper gives the empty string, length 0",
          NULL);
    zemlogin_string_free(text);
    check(zemlogin_get_otp(NULL, &pair) == 0 && pair.tokenType == 0 && pair.token == NULL &&
              pair.tokenLength == 0,
          "zemlogin_get_otp on a null wrapper gives 0 and a zeroed pair", NULL);
    {
      zemlogin_init_result r;
      r.step = 9;
      r.path = (zemlogin_char16*)&r;
      check(zemlogin_get_last_init_result(NULL, &r) == ZEMLOGIN_INIT_NOT_RUN && r.step == 0 &&
                r.path == NULL,
            "zemlogin_get_last_init_result on a null wrapper gives NOT_RUN and a zeroed record",
            NULL);
    }
    zemlogin_string_free(NULL);
    zemlogin_destroy(NULL);
    check(1, "null wrapper handles are accepted", NULL);
  }

  /* Create, handlers, initialisation. */
  sdkdouble_reset();
  w = zemlogin_create();
  check(w != NULL, "zemlogin_create gives a wrapper", NULL);
  if (w == NULL) return;
  for (i = 0; i < EV_COUNT; ++i) {
    contexts[i].kind = i;
    contexts[i].wrapper = w;
    contexts[i].result = ZEMLOGIN_HANDLED;
  }
  install_handlers(w);
  {
    size_t length = 99;
    zemlogin_char16* text = zemlogin_get_web_token(w, &length);
    check(text != NULL && length == 0, "a query before initialisation gives the empty string",
          NULL);
    zemlogin_string_free(text);
    check(sdkdouble_call_count() == 0, "an unbound wrapper asks the SDK nothing", calls_since(0));
  }
  check_init_result(w, ZEMLOGIN_INIT_NOT_RUN, "no initialisation yet: NOT_RUN");
  check(zemlogin_get_last_init_result(w, NULL) == ZEMLOGIN_INIT_NOT_RUN,
        "zemlogin_get_last_init_result with a null record gives NOT_RUN", NULL);
  check(zemlogin_init_wrapper(w, NULL, 0, U16("appid"), U16("appkey"), 0, 0) == 0,
        "zemlogin_init_wrapper with an absent version gives 0", NULL);
  check_init_result(w, ZEMLOGIN_INIT_ARGUMENT_MISSING, "...ARGUMENT_MISSING");
  check(zemlogin_init_wrapper(w, U16("1.0"), U16(""), U16("appkey"), 0, 0) == 0,
        "zemlogin_init_wrapper with an empty app id gives 0", NULL);
  check(sdkdouble_created_objects() == 0, "...and creates no SDK object", NULL);
  mark = sdkdouble_call_count();
  check(zemlogin_init_wrapper(w, U16("1.0"), U16("appid"), U16("appkey"), 0, 0) == 1,
        "zemlogin_init_wrapper loads the SDK beside Kelvara.dll and gives 1", NULL);
  check(sdkdouble_live_objects() == 1, "one SDK object is bound", NULL);
  check_init_result(w, ZEMLOGIN_INIT_SUCCEEDED, "...SUCCEEDED, with the path of quonzem.dll");
  check_text("the SDK got the sink and Init(appid, appkey, PC, 1.0, false)", calls_since(mark),
             "0(sink); 7(appid, appkey, PC, 1.0, false)");
  check_text("initialisation raises no event", take_heard(), "");

  /* Connection state: SDK first, then OnEventWSSeted. */
  mark = sdkdouble_call_count();
  zemlogin_set_current_net_status(w, 1, 3, U16("login.example:443"), 0);
  check_text("zemlogin_set_current_net_status reaches the SDK", calls_since(mark),
             "2(true, 3, login.example:443)");
  check_text("...and raises OnEventWSSeted", take_heard(), "OnEventWSSeted(1)");

  /* A password login whose packets cross the host. */
  {
    int replies = 0;
    sdkdouble_set_hook(13, send_two_packets, NULL);
    sdkdouble_set_hook(1, answer_after_second_reply, &replies);
    answer_packets = 1;
    mark = sdkdouble_call_count();
    zemlogin_send_login_request(w, U16("alice"), U16("abc"));
    answer_packets = 0;
    sdkdouble_set_hook(13, NULL, NULL);
    sdkdouble_set_hook(1, NULL, NULL);
    check_text("password login: the SDK gets the SHA-1 digest and the server's replies",
               calls_since(mark),
               "13(alice, a9993e364706816aba3e25717850c26c9cd0d89d, UP_Login); "
               "1(101, reply to {\"step\":\"hello\"}); "
               "1(102, reply to {\"step\":\"credentials\"})");
    check_text("password login: the packets reach the host, then the result", take_heard(),
               "OnSendToServer(101, {\"step\":\"hello\"}); "
               "OnSendToServer(102, {\"step\":\"credentials\"}); "
               "OnLoginSuccess(UP_Login, 0, 456, alice, 123)");
  }
  /* The relay entry points the sink uses, called by the host directly. */
  zemlogin_login_sdk_send_to_server(w, 7, "direct");
  zemlogin_login_sdk_send_to_server(w, 8, NULL);
  check_text("zemlogin_login_sdk_send_to_server raises OnSendToServer", take_heard(),
             "OnSendToServer(7, direct); OnSendToServer(8, )");
  mark = sdkdouble_call_count();
  zemlogin_server_send_to_login_sdk(w, 0x100000002ull, U16("late reply"));
  check_text("zemlogin_server_send_to_login_sdk passes 64-bit request ids", calls_since(mark),
             "1(4294967298, late reply)");

  /* The other entry points the sink uses, called by the host directly. */
  zemlogin_on_sdk_log_callback(w, "direct log line", 0);
  zemlogin_login_sdk_send_to_app(w, notification_rows[5].json, 0);
  check_text("zemlogin_on_sdk_log_callback and zemlogin_login_sdk_send_to_app raise their events",
             take_heard(), "OnSDKLogMsg(direct log line); OnAnonymousLoginFinish(777)");

  /* One notification per event kind. */
  for (i = 0; i < (int)(sizeof notification_rows / sizeof notification_rows[0]); ++i) {
    int sent = sdkdouble_send_to_app(notification_rows[i].json, 0);
    check(sent == 1, "the SDK double drives the bridge's sink", NULL);
    check_text(notification_rows[i].name, take_heard(), notification_rows[i].heard);
  }
  check(sdkdouble_callback_log("sdk log line", 12) == 1, "the SDK double logs through the sink",
        NULL);
  check_text("an SDK log line: OnSDKLogMsg", take_heard(), "OnSDKLogMsg(sdk log line)");
  sdkdouble_send_to_app(
      "{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"1\",\"errcode\":987654321,\"context\":\"c\"}"
      "}",
      0);
  {
    const char* text = take_heard();
    check(text_contains(text, "OnSDKLogMsg(") && text_contains(text, "command 1") &&
              text_contains(text, "errcode") && !text_contains(text, "987654321") &&
              !text_contains(text, "OnLoginFailed"),
          "a member of the wrong kind drops the notification and logs where, not the value", text);
  }
  for (i = 0; i < EV_COUNT; ++i) {
    text_buffer what;
    what.length = 0;
    what.data[0] = 0;
    put_text(&what, "event kind ");
    put_i32(&what, i);
    put_text(&what, " was raised through its own handler");
    check(heard_count[i] > 0, what.data, NULL);
  }

  /* A handler that reports a failure, and one removed. */
  contexts[EV_LOGIN_FAILED].result = ZEMLOGIN_HANDLER_FAILED;
  sdkdouble_send_to_app(notification_rows[1].json, 0);
  check_text("a handler returning ZEMLOGIN_HANDLER_FAILED is called once", take_heard(),
             notification_rows[1].heard);
  contexts[EV_LOGIN_FAILED].result = ZEMLOGIN_HANDLED;
  sdkdouble_send_to_app(notification_rows[1].json, 0);
  check_text("...and the next notification is dispatched as usual", take_heard(),
             notification_rows[1].heard);
  zemlogin_set_jump_url_handler(w, NULL, NULL);
  sdkdouble_send_to_app(notification_rows[3].json, 0);
  check_text("a null handler removes the kind's handler", take_heard(), "");
  zemlogin_set_jump_url_handler(w, on_jump_url, &contexts[EV_JUMP_URL]);
  sdkdouble_send_to_app(notification_rows[3].json, 0);
  check_text("...and installing it again brings it back", take_heard(), notification_rows[3].heard);

  /* Every other request, as the SDK receives it. */
  {
    static const char digest_of_abc[] = "a9993e364706816aba3e25717850c26c9cd0d89d";
    text_buffer expected;
    expected.length = 0;
    expected.data[0] = 0;
    put_text(&expected, "11(alice, ");
    put_text(&expected, digest_of_abc);
    put_text(&expected, ", act, {\"k\":1}, UP_Login)");
    mark = sdkdouble_call_count();
    zemlogin_send_login_request_ex(w, U16("alice"), U16("abc"), U16("act"), U16("{\"k\":1}"));
    check_text("zemlogin_send_login_request_ex", calls_since(mark), expected.data);

    mark = sdkdouble_call_count();
    zemlogin_send_third_login_request(w, 3, U16("code"), U16("zem"));
    zemlogin_send_third_login_request(w, 3, U16(""), U16("zem"));
    check_text("zemlogin_send_third_login_request (nothing without an access code)",
               calls_since(mark), "18(code, 3, , , , , 0, , zem)");

    mark = sdkdouble_call_count();
    zemlogin_send_vq_ticket_login_request(w, 18446744073709551615ull, U16("tok"));
    zemlogin_send_vq_ticket_login_request(w, 0, U16("tok"));
    check_text("zemlogin_send_vq_ticket_login_request passes a 64-bit uid (nothing for uid 0)",
               calls_since(mark), "10(18446744073709551615, 0, tok, VQ_Login)");

    mark = sdkdouble_call_count();
    zemlogin_send_mobile_login_req(w, U16("138"), U16("1234"), NULL, 0);
    zemlogin_send_mobile_login_req(w, U16(""), U16("1234"), U16("a"));
    check_text("zemlogin_send_mobile_login_req (nothing without a mobile)", calls_since(mark),
               "25(138, 1234, , Mobile_Login)");

    mark = sdkdouble_call_count();
    zemlogin_send_anonymous_request(w);
    check_text("zemlogin_send_anonymous_request", calls_since(mark), "9(Anonymou_Login)");

    mark = sdkdouble_call_count();
    zemlogin_login_by_once_token(w, 0, U16("otp"), U16("src"), U16("dst"));
    zemlogin_login_by_once_token(w, 5, U16("otp"), U16("src"), NULL, 0);
    check_text("zemlogin_login_by_once_token (nothing without a target)", calls_since(mark),
               "15(0, otp, src, dst, )");

    mark = sdkdouble_call_count();
    zemlogin_login_h5_data(w, U16("qr-data"));
    zemlogin_login_h5_data(w, U16(""));
    check_text("zemlogin_login_h5_data (nothing without data)", calls_since(mark),
               "56(qr-data, QR_Login)");

    expected.length = 0;
    expected.data[0] = 0;
    put_text(&expected, "28(138, 1234, ");
    put_text(&expected, digest_of_abc);
    put_text(&expected, ", )");
    mark = sdkdouble_call_count();
    zemlogin_register(w, U16("138"), U16("1234"), U16("abc"));
    check_text("zemlogin_register sends the password's SHA-1 digest", calls_since(mark),
               expected.data);

    mark = sdkdouble_call_count();
    zemlogin_register_send_sms(w, U16("138"));
    zemlogin_send_mobile_sms(w, U16("139"));
    check_text("zemlogin_register_send_sms and zemlogin_send_mobile_sms", calls_since(mark),
               "26(138, ); 24(139, )");

    mark = sdkdouble_call_count();
    zemlogin_kick_off(w, 77, U16("session"));
    zemlogin_kick_off(w, 77, U16(""));
    check_text("zemlogin_kick_off (nothing without data)", calls_since(mark), "40(77, session)");

    mark = sdkdouble_call_count();
    zemlogin_send_credit_login_req(w, 5, U16("QR_Login"));
    sdkdouble_set_cred_present(1);
    zemlogin_send_credit_login_req(w, 5, NULL, 0);
    sdkdouble_set_cred_present(0);
    check_text("zemlogin_send_credit_login_req only with a stored credential", calls_since(mark),
               "44(5); 44(5); 14(5, UP_Login)");

    mark = sdkdouble_call_count();
    zemlogin_set_use_app_net_request(w, 1);
    check_text("zemlogin_set_use_app_net_request", calls_since(mark), "6(true)");
    check_text("requests raise no event by themselves", take_heard(), "");
  }

  /* Queries. */
  {
    size_t length = 0;
    zemlogin_char16* result;
    zemlogin_token_pair pair;
    pair.tokenType = 7;
    pair.token = (zemlogin_char16*)&pair;
    pair.tokenLength = 7;

    sdkdouble_set_text_result(45, "web-token");
    mark = sdkdouble_call_count();
    result = zemlogin_get_web_token(w, &length);
    check_query("zemlogin_get_web_token", result, length, "web-token");
    check_text("...asks GetWebToken", calls_since(mark), "45()");
    check_query("zemlogin_get_web_token without a length pointer", zemlogin_get_web_token(w, NULL),
                9, "web-token");
    sdkdouble_set_text_result(45, "");
    length = 99;
    result = zemlogin_get_web_token(w, &length);
    check_query("an empty answer is the empty string", result, length, "");
    check(length == 0, "...of length 0", NULL);

    sdkdouble_set_text_result(52, "https://bind");
    result = zemlogin_get_bind_mobile_web_url(w, &length);
    check_query("zemlogin_get_bind_mobile_web_url", result, length, "https://bind");
    sdkdouble_set_text_result(53, "q-url-data");
    mark = sdkdouble_call_count();
    result = zemlogin_get_q_url_data(w, &length);
    check_query("zemlogin_get_q_url_data", result, length, "q-url-data");
    check_text("...asks GetQUrlData(0, \"\", \"\")", calls_since(mark), "53(0, , )");
    sdkdouble_set_text_result(54, "common-data");
    mark = sdkdouble_call_count();
    result = zemlogin_get_app_common_data(w, 123, &length);
    check_query("zemlogin_get_app_common_data", result, length, "common-data");
    result = zemlogin_get_h5_info_ex(w, 0x123456789ull, &length);
    check_query("zemlogin_get_h5_info_ex", result, length, "common-data");
    check_text("...both ask GetAppCommonData(uid)", calls_since(mark), "54(123); 54(4886718345)");
    sdkdouble_set_text_result(59, "https://token-url");
    mark = sdkdouble_call_count();
    result = zemlogin_get_web_token_url(w, U16("https://b"), U16("busi"), U16("d1;d2"), &length);
    check_query("zemlogin_get_web_token_url", result, length, "https://token-url");
    result = zemlogin_get_web_token_url(w, U16("https://b"), U16(""), U16("d1;d2"), &length);
    check_query("zemlogin_get_web_token_url with an empty argument", result, length, "");
    check_text("...asks the SDK only with every argument", calls_since(mark),
               "59(https://b, busi, d1;d2)");
    sdkdouble_set_text_result(55, "union-id");
    mark = sdkdouble_call_count();
    result = zemlogin_get_union_id(w, 9, U16("dev"), &length);
    check_query("zemlogin_get_union_id", result, length, "union-id");
    check_text("...asks GetUnionId(9, dev)", calls_since(mark), "55(9, dev)");
    sdkdouble_set_once_token(5, "token", 5);
    mark = sdkdouble_call_count();
    result = zemlogin_get_once_login_token(w, &length);
    check_query("zemlogin_get_once_login_token", result, length, "token");
    check_text("...asks GetOnceLoginToken with a buffer of 2048", calls_since(mark),
               "57(buffer, 2048)");

    check(zemlogin_get_otp(w, &pair) == 0 && pair.tokenType == 0 && pair.token == NULL &&
              pair.tokenLength == 0,
          "zemlogin_get_otp without a record gives 0 and a zeroed pair", NULL);
    sdkdouble_set_otp(1, 3, "otp-text");
    mark = sdkdouble_call_count();
    check(zemlogin_get_otp(w, &pair) == 1, "zemlogin_get_otp with a record gives 1", NULL);
    check(pair.tokenType == 3, "...its token type", NULL);
    check_query("...its token", pair.token, pair.tokenLength, "otp-text");
    check(pair.tokenLength == 8, "...of 8 units", NULL);
    check_text("...asks GetOTP(5060)", calls_since(mark), "46(5060)");
    check(zemlogin_get_otp(w, NULL) == 0, "zemlogin_get_otp with a null pair gives 0", NULL);
  }

  /* A request, then disposal: the SDK object is released and calls back no more. */
  mark = sdkdouble_call_count();
  zemlogin_logout(w);
  check_text("zemlogin_logout reaches the SDK", calls_since(mark), "42()");
  mark = sdkdouble_call_count();
  zemlogin_dispose(w);
  check(sdkdouble_live_objects() == 0, "zemlogin_dispose releases the SDK object", NULL);
  check_text("...through its Release", calls_since(mark), "43()");
  check(sdkdouble_send_to_app(notification_rows[0].json, 0) == 0,
        "after disposal the SDK has no sink to call", NULL);
  check_text("...and nothing is heard", take_heard(), "");
  zemlogin_dispose(w);
  mark = sdkdouble_call_count();
  {
    size_t length = 99;
    zemlogin_char16* result = zemlogin_get_web_token(w, &length);
    check_query("a query after disposal gives the empty string", result, length, "");
  }
  zemlogin_set_current_net_status(w, 1, 3, U16("login.example:443"), 0);
  zemlogin_send_login_request(w, U16("alice"), U16("abc"));
  check_text("a disposed wrapper asks the SDK nothing", calls_since(mark), "");
  check_text("...and raises no event", take_heard(), "");

  /* Initialised again, once more over a bound wrapper, once with Init false. */
  {
    int created = sdkdouble_created_objects();
    mark = sdkdouble_call_count();
    check(zemlogin_init_wrapper_ex(w, U16("1.0"), U16("appid"), U16("appkey"), 1, 1, 1) == 1,
          "zemlogin_init_wrapper_ex binds a disposed wrapper again", NULL);
    check(sdkdouble_live_objects() == 1, "...with one SDK object", NULL);
    check_text("...Init, then SetUseAPPNetRequest and SetTestEnv", calls_since(mark),
               "0(sink); 7(appid, appkey, PC, 1.0, true); 6(true); 3(true)");
    mark = sdkdouble_call_count();
    check(zemlogin_init_wrapper(w, U16("1.0"), U16("appid"), U16("appkey"), 0, 0) == 1,
          "zemlogin_init_wrapper over a bound wrapper", NULL);
    check(sdkdouble_live_objects() == 1 && sdkdouble_created_objects() == created + 2,
          "...releases the old SDK object and binds a new one", NULL);
    check_text("...tearing the old binding down first", calls_since(mark),
               "43(); 0(sink); 7(appid, appkey, PC, 1.0, false)");
    check(sdkdouble_callback_log("new sink", 8) == 1,
          "...and the new object's sink is the bridge's", NULL);
    check_text("...which reaches the host", take_heard(), "OnSDKLogMsg(new sink)");
    sdkdouble_set_init_result(0);
    check(zemlogin_init_wrapper(w, U16("1.0"), U16("appid"), U16("appkey"), 0, 0) == 0,
          "zemlogin_init_wrapper gives 0 when the SDK's Init fails", NULL);
    sdkdouble_set_init_result(1);
    check_init_result(w, ZEMLOGIN_INIT_SDK_INIT_FALSE, "...SDK_INIT_FALSE");
    mark = sdkdouble_call_count();
    zemlogin_send_anonymous_request(w);
    check_text("...and the wrapper stays bound", calls_since(mark), "9(Anonymou_Login)");
  }
  mark = sdkdouble_call_count();
  zemlogin_destroy(w);
  check(sdkdouble_live_objects() == 0, "zemlogin_destroy releases the SDK object", NULL);
  check_text("...through its Release", calls_since(mark), "43()");
  check(sdkdouble_send_to_app(notification_rows[0].json, 0) == 0,
        "after destruction the SDK has no sink to call", NULL);
  check_text("...and no handler is called again", take_heard(), "");
}

void mainCRTStartup(void) {
  text_buffer summary;
  summary.length = 0;
  summary.data[0] = 0;
  run();
  put_i32(&summary, checks_run);
  put_text(&summary, " checks, ");
  put_i32(&summary, checks_failed);
  put_text(&summary, " failed\n");
  write_out(summary.data, summary.length);
  ExitProcess(checks_failed == 0 ? 0u : (unsigned int)(checks_failed < 100 ? checks_failed : 100));
}
