/* The recorded SDK calls and the recording handlers the C host's tests share. */
#include "recorders.h"

#include <stdio.h>
#include <string.h>

/* ---- Recorded SDK calls ------------------------------------------------------------ */

static const char* slot_name(int slot) {
  switch (slot) {
#define SLOT_NAME_CASE(constant, name) \
  case constant:                       \
    return #name;
    SDK_SLOT_NAMES(SLOT_NAME_CASE)
#undef SLOT_NAME_CASE
    default:
      return "UnknownSlot";
  }
}

/* The calls recorded from `mark` on, as "Name(arg, arg); Name()": each argument
 * as the double recorded it, bytes outside printable ASCII as \xNN. */
static void render_calls_since(char* out, size_t capacity, int mark) {
  const int count = sdkdouble_call_count();
  int call;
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
      if (arg > 0) append_text(out, capacity, ", ");
      render_bytes(shown, sizeof shown, bytes, size);
      append_text(out, capacity, shown);
    }
    append_text(out, capacity, ")");
  }
}

int check_calls_at(const char* file, int line, int mark, const char* expected) {
  char calls[8192];
  render_calls_since(calls, sizeof calls, mark);
  return check_str_at(file, line, "SDK calls", calls, expected);
}
int match_calls_at(const char* file, int line, int mark, const char* pattern) {
  char calls[8192];
  render_calls_since(calls, sizeof calls, mark);
  return check_match_at(file, line, "SDK calls", calls, pattern);
}

/* ---- What the handlers hear ---------------------------------------------------------- */

/* &kUsers[kind] is the user pointer the recording handler of each kind is installed with. */
int kUsers[EV_COUNT];

struct heard_event heard[MAX_HEARD];
int heard_count; /* beyond MAX_HEARD events are counted only */
/* What every recording handler returns. */
int32_t handler_result = ZEMLOGIN_HANDLED;

void heard_clear(void) { heard_count = 0; }

void hear_line(const char* line) {
  if (heard_count < MAX_HEARD) {
    heard[heard_count].line[0] = '\0';
    append_text(heard[heard_count].line, sizeof heard[heard_count].line, line);
    heard[heard_count].thread = test_current_thread();
  }
  ++heard_count;
}

/* Every event heard since heard_clear, joined by " | "; "" for none. */
void heard_join(char* out, size_t capacity) {
  int i;
  out[0] = '\0';
  for (i = 0; i < heard_count && i < MAX_HEARD; ++i) {
    if (i > 0) append_text(out, capacity, " | ");
    append_text(out, capacity, heard[i].line);
  }
  if (heard_count > MAX_HEARD) append_text(out, capacity, " | ...");
}

int check_heard_at(const char* file, int line, const char* pattern) {
  char text[8192];
  heard_join(text, sizeof text);
  return check_match_at(file, line, "heard", text, pattern);
}

void lb_begin(struct line_builder* b, int kind) {
  b->text[0] = '\0';
  b->args = 0;
  append_text(b->text, sizeof b->text, event_kind_name(kind));
  append_text(b->text, sizeof b->text, "(");
}
static void lb_separator(struct line_builder* b) {
  if (b->args++ > 0) append_text(b->text, sizeof b->text, ", ");
}
void lb_text(struct line_builder* b, const zemlogin_char16* text, size_t length) {
  char shown[2100];
  lb_separator(b);
  render16(shown, sizeof shown, text, length);
  append_text(b->text, sizeof b->text, shown);
}
void lb_int(struct line_builder* b, int32_t value) {
  char number[16];
  lb_separator(b);
  sprintf(number, "%ld", (long)value);
  append_text(b->text, sizeof b->text, number);
}
void lb_u64(struct line_builder* b, uint64_t value) {
  char number[24];
  lb_separator(b);
  format_u64(number, sizeof number, value);
  append_text(b->text, sizeof b->text, number);
}
void lb_end(struct line_builder* b, int kind, void* user) {
  append_text(b->text, sizeof b->text, ")");
  if (user != &kUsers[kind]) {
    check_fail_at(__FILE__, __LINE__, event_kind_name(kind),
                  "handler called with another user pointer");
  }
  hear_line(b->text);
}

static int32_t ZEMLOGIN_CALL on_ws_seted(void* user, int32_t connected) {
  struct line_builder b;
  lb_begin(&b, EV_WS_SETED);
  lb_int(&b, connected);
  lb_end(&b, EV_WS_SETED, user);
  return handler_result;
}
int32_t ZEMLOGIN_CALL on_send_to_server(void* user, uint64_t requestId, const zemlogin_char16* data,
                                        size_t dataLength) {
  struct line_builder b;
  lb_begin(&b, EV_SEND_TO_SERVER);
  lb_u64(&b, requestId);
  lb_text(&b, data, dataLength);
  lb_end(&b, EV_SEND_TO_SERVER, user);
  return handler_result;
}
static int32_t ZEMLOGIN_CALL on_anonymous_login_finish(void* user, const zemlogin_char16* uid,
                                                       size_t uidLength) {
  struct line_builder b;
  lb_begin(&b, EV_ANONYMOUS_LOGIN_FINISH);
  lb_text(&b, uid, uidLength);
  lb_end(&b, EV_ANONYMOUS_LOGIN_FINISH, user);
  return handler_result;
}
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
int32_t ZEMLOGIN_CALL on_jump_url(void* user, const zemlogin_char16* loginType,
                                  size_t loginTypeLength, const zemlogin_char16* url,
                                  size_t urlLength) {
  struct line_builder b;
  lb_begin(&b, EV_JUMP_URL);
  lb_text(&b, loginType, loginTypeLength);
  lb_text(&b, url, urlLength);
  lb_end(&b, EV_JUMP_URL, user);
  return handler_result;
}
static int32_t ZEMLOGIN_CALL on_sdk_log_msg(void* user, const zemlogin_char16* msg,
                                            size_t msgLength) {
  struct line_builder b;
  lb_begin(&b, EV_SDK_LOG_MSG);
  lb_text(&b, msg, msgLength);
  lb_end(&b, EV_SDK_LOG_MSG, user);
  return handler_result;
}

void install_recorders(zemlogin_wrapper* w) {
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
void remove_handlers(zemlogin_wrapper* w) {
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

/* A query's result: non-null, `expected` (UTF-8) unit by unit with its length,
 * a NUL unit after it; then freed. */
void check_result_at(const char* file, int line, const char* what, zemlogin_char16* result,
                     size_t length, const char* expected) {
  size_t units = 0;
  char detail[96];
  if (!check_true_at(file, line, result != NULL, what)) return;
  /* Read no further than the NUL unit, whatever the stored length says. */
  while (result[units] != 0) ++units;
  if (length != units) {
    sprintf(detail, "stored length %lu, but the text has %lu units before its NUL",
            (unsigned long)length, (unsigned long)units);
    check_fail_at(file, line, what, detail);
  }
  check_text16_at(file, line, what, result, units, expected);
  zemlogin_string_free(result);
}
