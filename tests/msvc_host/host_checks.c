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

static void put_char(text_buffer* b, char c) {
  if (b->length + 1 < sizeof b->data) b->data[b->length++] = c;
  b->data[b->length] = 0;
}
void put_text(text_buffer* b, const char* text) {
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
void put_i32(text_buffer* b, int32_t value) {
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

void* recorder_user(int kind) { return &contexts[kind]; }

int32_t hear(int kind, void* user, const char* line) {
  if (heard.length != 0) put_text(&heard, "; ");
  put_text(&heard, line);
  if (user != &contexts[kind]) put_text(&heard, "[wrong user]");
  ++heard_count[kind];
  return contexts[kind].result;
}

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

/* The recorder of packets, which also answers each as the host's server would
 * while answer_packets is set: "reply to <packet>". */
static int32_t ZEMLOGIN_CALL answer_to_server(void* user, uint64_t requestId,
                                              const zemlogin_char16* data, size_t dataLength) {
  const int32_t result = record_send_to_server(user, requestId, data, dataLength);
  if (answer_packets && data != NULL) {
    static zemlogin_char16 reply[512];
    static const char prefix[] = "reply to ";
    size_t n = 0;
    size_t i;
    for (i = 0; prefix[i] != 0; ++i) reply[n++] = (zemlogin_char16)prefix[i];
    for (i = 0; i < dataLength && n < sizeof reply / sizeof reply[0]; ++i) reply[n++] = data[i];
    zemlogin_server_send_to_login_sdk(contexts[EV_SEND_TO_SERVER].wrapper, requestId, reply, n);
  }
  return result;
}

void install_handlers(zemlogin_wrapper* w) {
  install_recorders(w);
  zemlogin_set_send_to_server_handler(w, answer_to_server, &contexts[EV_SEND_TO_SERVER]);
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
