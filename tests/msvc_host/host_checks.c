/* The helpers, checks and recording handlers of the Microsoft-ABI host. */
#include "host_checks.h"

/* ---- What the compiler calls, without a C runtime ---------------------------- */

/* The compiler may call these for copies and clears of its own. */
void* memset(void* target, int value, size_t size) {
  /* The volatile writes keep the optimiser from recognising this loop as a clear and replacing it
     with a call to memset, which here would be a call of the function to itself without end. */
  volatile unsigned char* p = (volatile unsigned char*)target;
  while (size-- > 0) *p++ = (unsigned char)value;
  return target;
}
void* memcpy(void* target, const void* source, size_t size) {
  /* Volatile for the same reason as in memset: a recognised copy loop could become a call to
     memcpy itself. Bytes go upwards one at a time, so the two ranges must not overlap. */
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

int text_equal(const char* a, const char* b) {
  /* The loop stops at the first difference or at the end of `a`, so the final comparison is true
     only when both texts ended together. For "ab" and "abc" it stops with NUL against 'c' and
     returns 0. */
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

int text_contains(const char* text, const char* part) {
  size_t n = text_length(part);
  for (; *text != 0; ++text) {
    /* Tries `part` at this position. A NUL in `text` differs from every character of `part`, so
       the inner loop cannot run past the end of `text` even when fewer than n characters are left. */
    size_t i = 0;
    while (i < n && text[i] == part[i]) ++i;
    if (i == n) return 1;
  }
  /* Reached with n == 0 only when `text` is empty too: an empty part counts as contained in every
     text. */
  return n == 0;
}

/* Every append to a text_buffer ends here, which keeps two rules: `length` is at most 1999 and
   data[length] is NUL. A buffer must start with length 0 and a NUL in data[0], since nothing else
   sets them up. */
static void put_char(text_buffer* b, char c) {
  /* One byte stays reserved for the NUL. When the buffer is full the character is dropped
     silently, so an overlong text is cut short rather than written past the array. */
  if (b->length + 1 < sizeof b->data) b->data[b->length++] = c;
  b->data[b->length] = 0;
}
void put_text(text_buffer* b, const char* text) {
  while (*text != 0) put_char(b, *text++);
}
/* Takes a size instead of looking for a NUL, for the recorded call arguments that come as pointer
   and size. */
static void put_bytes(text_buffer* b, const char* bytes, size_t size) {
  size_t i;
  for (i = 0; i < size; ++i) put_char(b, bytes[i]);
}
static void put_u32(text_buffer* b, uint32_t value) {
  /* Ten digits are enough for the largest value, 4294967295. */
  char digits[10];
  int n = 0;
  /* The digits come out lowest first, so 407 is stored as 7, 0, 4 and then written backwards.
     Testing after the first round makes 0 come out as "0" instead of nothing. */
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) put_char(b, digits[--n]);
}
void put_i32(text_buffer* b, int32_t value) {
  if (value < 0) {
    put_char(b, '-');
    /* Negates in unsigned arithmetic because -value would overflow for the smallest int32_t. For
       -5 the cast gives 4294967291 and the subtraction 5; for -2147483648 it gives 2147483648. */
    put_u32(b, 0u - (uint32_t)value);
  } else {
    put_u32(b, (uint32_t)value);
  }
}
/* Writes exactly `digits` digits, highest first, with leading zeros. The loop test lowers `digits`
   before the shift uses it, so 0xfc with 4 digits is shifted by 12, 8, 4 and 0 and gives "00fc".
   More than 8 digits would shift a 32-bit value too far. */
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
    /* Both halves are padded to 8 digits, otherwise zeros inside the number would be lost:
       4294967296 becomes 0x0000000100000000. */
    put_hex(b, high, 8);
    put_hex(b, (uint32_t)value, 8);
  }
}
/* UTF-16 as text: printable ASCII as it is, every other unit as \uXXXX, an
 * absent text as <absent>. */
static void put_u16(text_buffer* b, const zemlogin_char16* text, size_t length) {
  size_t i;
  /* Keeps an absent text apart from an empty one, which adds nothing to the buffer, so an expected
     text can tell the two cases from each other. */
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

void write_out(const char* text, size_t size) {
  /* WriteFile requires a place for the written count when no OVERLAPPED structure is passed, even
     though the count is not used here. */
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)size, &written, NULL);
}

/* ---- Checks ------------------------------------------------------------------ */

int checks_run;
int checks_failed;

/* Counts and prints one check without stopping the run, so a caller that cannot go on after a
   failure has to return by itself. `detail` is printed only on failure and may be null or empty. */
void check(int ok, const char* what, const char* detail) {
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
void check_text(const char* what, const char* found, const char* expected) {
  /* The detail is built before the outcome is known; check() leaves it out when the texts are
     equal. */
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

/* ---- What the handlers heard ------------------------------------------------- */

handler_context contexts[EV_COUNT];
/* Everything heard since the last take, one "; "-separated entry per event. */
text_buffer heard;
/* Counts events per kind. take_heard does not reset it, so host_notifications can test at its end
   for kinds that were raised by earlier steps. */
int heard_count[EV_COUNT];
/* When set, the send-to-server handler answers every packet as the host's server would. */
int answer_packets;

/* Opens an entry such as "OnKickOff(" in `heard`; the handler adds its arguments and end_event
   closes it. `kind` must be a valid index into contexts and heard_count. */
static void begin_event(void* user, int kind) {
  if (heard.length != 0) put_text(&heard, "; ");
  put_text(&heard, event_kind_name(kind));
  /* A wrong context pointer goes into the recorded text, so the check that compares this entry
     with its expected text fails and shows the reason. */
  if (user != &contexts[kind]) put_text(&heard, "[wrong user]");
  put_char(&heard, '(');
  ++heard_count[kind];
}
static void end_event(void) { put_char(&heard, ')'); }
static void sep(void) { put_text(&heard, ", "); }

/* The events heard since the last call, as text (valid until the next event). */
const char* take_heard(void) {
  /* A copy separate from `heard`, so that `heard` can be emptied while the caller still reads the
     result. The next take overwrites it, so two results cannot be kept side by side. */
  static text_buffer taken;
  taken = heard;
  heard.length = 0;
  heard.data[0] = 0;
  return taken.data;
}

/* The pattern of all the recording handlers: open the entry, write the arguments in signature
   order, close it, then return the result set in the context. A check can thus make one kind
   report a failure by changing contexts[kind].result. */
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
  /* The answer goes out only after the entry is closed, because the call into the bridge may lead
     to further events, whose entries would otherwise land inside this one. The context's `wrapper`
     must be set before answer_packets is turned on. */
  if (answer_packets && data != NULL) {
    /* The host's server answers "reply to <packet>". */
    static zemlogin_char16 reply[512];
    static const char prefix[] = "reply to ";
    size_t n = 0;
    size_t i;
    for (i = 0; prefix[i] != 0; ++i) reply[n++] = (zemlogin_char16)prefix[i];
    /* The prefix takes 9 of the 512 units, so at most 503 units of the packet are echoed and the
       rest is cut off. */
    for (i = 0; i < dataLength && n < sizeof reply / sizeof reply[0]; ++i) reply[n++] = data[i];
    /* The request id is handed back as it was received, so that the reply belongs to the packet it
       answers. */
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

/* Records uid, type and tip text. The kick-off row also carries a title and a richContext, which
   have no parameter here and so do not appear in its expected text. */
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

/* Raised for a refused login and also for a time-out, which the rows expect with error code -2. */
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

/* Not static, unlike the other handlers, because host_handler_failures removes it and installs it
   again by name. */
int32_t ZEMLOGIN_CALL on_jump_url(void* user, const zemlogin_char16* loginType,
                                  size_t loginTypeLength, const zemlogin_char16* url,
                                  size_t urlLength) {
  begin_event(user, EV_JUMP_URL);
  put_u16(&heard, loginType, loginTypeLength);
  sep();
  put_u16(&heard, url, urlLength);
  end_event();
  return ((handler_context*)user)->result;
}

/* Hears the SDK's own log lines and also the message logged when a notification is dropped for a
   member of the wrong kind. */
static int32_t ZEMLOGIN_CALL on_sdk_log_msg(void* user, const zemlogin_char16* msg,
                                            size_t msgLength) {
  begin_event(user, EV_SDK_LOG_MSG);
  put_u16(&heard, msg, msgLength);
  end_event();
  return ((handler_context*)user)->result;
}

/* Pairs each handler with the context of its own kind; begin_event reports any mix-up. It fills in
   no context fields, so `wrapper` and `result` have to be set separately. */
void install_handlers(zemlogin_wrapper* w) {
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
const char* calls_since(int mark) {
  /* One static buffer serves every call, so a result must be used before the next call to this
     function. */
  static text_buffer b;
  int count = sdkdouble_call_count();
  int call;
  b.length = 0;
  b.data[0] = 0;
  /* `mark` is a sdkdouble_call_count() value taken before the action under test. It equals the
     index of the next call to be recorded, so the loop starts at it, and no new calls give an
     empty text. */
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
void send_two_packets(int slot, void* context) {
  (void)slot;
  (void)context;
  /* The two packets carry different ids, so their replies can be told apart. */
  sdkdouble_send_to_server(101, "{\"step\":\"hello\"}");
  sdkdouble_send_to_server(102, "{\"step\":\"credentials\"}");
}
/* ...and after both replies the SDK reports the login result. */
void answer_after_second_reply(int slot, void* context) {
  int* replies = (int*)context;
  (void)slot;
  /* `context` points to the caller's reply counter, which must start at 0. The test is for exactly
     2, so a third reply would not report the login again. */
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
void check_query(const char* what, zemlogin_char16* result, size_t length, const char* expected) {
  text_buffer found;
  found.length = 0;
  found.data[0] = 0;
  /* A null result counts as a failed check and returns early, since the code below reads the text. */
  if (result == NULL) {
    check(0, what, "null result");
    return;
  }
  put_u16(&found, result, length);
  /* Reads the unit just after the text, so the result must hold length + 1 units. The added remark
     makes the comparison below fail even if the text itself is right. */
  if (result[length] != 0) put_text(&found, " [no NUL after the text]");
  check_text(what, found.data, expected);
  /* The result belongs to this function from the call on; the caller must not use or free it
     afterwards. */
  zemlogin_string_free(result);
}

/* ---- Why an initialisation ended as it did --------------------------------------- */

/* Checks the wrapper's last initialisation result: its step, and for the steps
 * that loaded the SDK a path naming quonzem.dll; every text is present, ends
 * with a NUL and is freed with zemlogin_string_free. */
void check_init_result(zemlogin_wrapper* w, int32_t step, const char* what) {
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
  /* The detail is built before the texts are known to be present, so each pointer is tested first. */
  if (r.path != NULL) put_u16(&detail, r.path, r.pathLength);
  put_text(&detail, "\", summary \"");
  if (r.summary != NULL) put_u16(&detail, r.summary, r.summaryLength);
  put_text(&detail, "\"");
  /* Presence is settled before the terminators are read in the next step, which would otherwise go
     through a null pointer. The returned step and the one in the structure must both match. */
  ok = returned == step && r.step == step && r.path != NULL && r.errorText != NULL &&
       r.summary != NULL;
  if (ok) {
    ok = r.path[r.pathLength] == 0 && r.errorText[r.errorTextLength] == 0 &&
         r.summary[r.summaryLength] == 0;
  }
  /* The range test relies on the numeric order of the init steps: those from
     ZEMLOGIN_INIT_FACTORY_MISSING to ZEMLOGIN_INIT_SUCCEEDED are taken as reached with the SDK
     loaded. */
  if (ok && step >= ZEMLOGIN_INIT_FACTORY_MISSING && step <= ZEMLOGIN_INIT_SUCCEEDED) {
    /* The SDK was loaded: from beside the bridge, by full path. */
    static const char tail[] = "\\quonzem.dll";
    size_t n = sizeof tail - 1;
    size_t i;
    /* The path must be longer than the 12-character tail, so that a directory precedes it. This
       also keeps pathLength - n, which is unsigned, from wrapping round in the loop. */
    ok = r.problem == ZEMLOGIN_LIBRARY_OK && r.bareName == 0 && r.pathLength > n;
    for (i = 0; ok && i < n; ++i) {
      zemlogin_char16 unit = r.path[r.pathLength - n + i];
      /* Windows file names ignore case, so ASCII capitals in the path are lowered before
         comparing: "\Quonzem.DLL" passes too. */
      if (unit >= 'A' && unit <= 'Z') unit = (zemlogin_char16)(unit + ('a' - 'A'));
      ok = unit == (zemlogin_char16)tail[i];
    }
  }
  check(ok, what, detail.data);
  /* The texts are freed whether or not the check passed, and only after the detail has copied what
     it shows. */
  zemlogin_string_free(r.path);
  zemlogin_string_free(r.errorText);
  zemlogin_string_free(r.summary);
}

/* ---- One notification per event kind ------------------------------------------- */

const struct notification_row notification_rows[] = {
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
/* Other files see the array declared without a size and cannot apply sizeof to it, so the count is
   computed here. */
const int notification_row_count = (int)(sizeof notification_rows / sizeof notification_rows[0]);
