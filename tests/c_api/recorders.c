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
  /* `mark` is a call index, normally the call count taken before the action under test. When
     nothing was recorded since then, the loop does not run and the result is "". */
  const int count = sdkdouble_call_count();
  int call;
  out[0] = '\0';
  for (call = mark; call < count; ++call) {
    const int args = sdkdouble_call_arg_count(call);
    int arg;
    char number[24];
    if (call > mark) append_text(out, capacity, "; ");
    append_text(out, capacity, slot_name(sdkdouble_call_slot(call)));
    /* An unlisted slot keeps its number in the output, so slot 99 reads "UnknownSlot99(" and can
       be identified from the failure message. */
    if (strcmp(slot_name(sdkdouble_call_slot(call)), "UnknownSlot") == 0) {
      sprintf(number, "%d", sdkdouble_call_slot(call));
      append_text(out, capacity, number);
    }
    append_text(out, capacity, "(");
    for (arg = 0; arg < args; ++arg) {
      char shown[2048];
      size_t size = 0;
      /* The size travels with the bytes, so an argument containing NUL bytes is rendered whole,
         each as \x00, instead of ending at the first one. A null pointer shows as "<null>", and
         one too long for `shown` ends in "...". */
      const char* bytes = sdkdouble_call_arg(call, arg, &size);
      if (arg > 0) append_text(out, capacity, ", ");
      render_bytes(shown, sizeof shown, bytes, size);
      append_text(out, capacity, shown);
    }
    append_text(out, capacity, ")");
  }
}

/* Compares the entire sequence since `mark`, so an additional, missing or reordered call fails the
   check. An `expected` of "" asserts that no call was made. */
int check_calls_at(const char* file, int line, int mark, const char* expected) {
  char calls[8192];
  render_calls_since(calls, sizeof calls, mark);
  return check_str_at(file, line, "SDK calls", calls, expected);
}
/* As check_calls_at, but '*' in the pattern can cover arguments whose values a test cannot
   predict. The pattern must still account for the whole list, from the first call to the last. */
int match_calls_at(const char* file, int line, int mark, const char* pattern) {
  char calls[8192];
  render_calls_since(calls, sizeof calls, mark);
  return check_match_at(file, line, "SDK calls", calls, pattern);
}

/* ---- What the handlers hear ---------------------------------------------------------- */

/* &kUsers[kind] is the user pointer the recording handler of each kind is installed with. */
int kUsers[EV_COUNT];

/* Only the first min(heard_count, MAX_HEARD) entries are meaningful; later ones may hold text from
   before the last heard_clear. There is no lock, so events must not arrive on two threads at once. */
struct heard_event heard[MAX_HEARD];
int heard_count; /* beyond MAX_HEARD events are counted only */
/* What every recording handler returns. */
int32_t handler_result = ZEMLOGIN_HANDLED;

/* Resetting the count is enough: old lines stay in the array, but heard_join stops at the count
   and hear_line empties an entry before reusing it. */
void heard_clear(void) { heard_count = 0; }

void* recorder_user(int kind) { return &kUsers[kind]; }

int32_t hear(int kind, void* user, const char* line) {
  if (user != &kUsers[kind]) {
    check_fail_at(__FILE__, __LINE__, event_kind_name(kind),
                  "handler called with another user pointer");
  }
  if (heard_count < MAX_HEARD) {
    heard[heard_count].line[0] = '\0';
    append_text(heard[heard_count].line, sizeof heard[heard_count].line, line);
    heard[heard_count].thread = test_current_thread();
  }
  ++heard_count;
  return handler_result;
}

/* Every event heard since heard_clear, joined by " | "; "" for none. */
void heard_join(char* out, size_t capacity) {
  int i;
  out[0] = '\0';
  for (i = 0; i < heard_count && i < MAX_HEARD; ++i) {
    if (i > 0) append_text(out, capacity, " | ");
    append_text(out, capacity, heard[i].line);
  }
  /* Exactly MAX_HEARD events give no mark; the first one beyond that adds " | ...", so a pattern
     listing just the stored events no longer matches. */
  if (heard_count > MAX_HEARD) append_text(out, capacity, " | ...");
}

/* The pattern must cover all events since heard_clear in their order, and "" requires that none
   was heard. Nothing is cleared here, so a later check sees the same events again unless
   heard_clear is called. */
int check_heard_at(const char* file, int line, const char* pattern) {
  char text[8192];
  heard_join(text, sizeof text);
  return check_match_at(file, line, "heard", text, pattern);
}

/* A query's result: non-null, `expected` (UTF-8) unit by unit with its length,
 * a NUL unit after it; then freed. */
void check_result_at(const char* file, int line, const char* what, zemlogin_char16* result,
                     size_t length, const char* expected) {
  size_t units = 0;
  char detail[96];
  /* With a null result there is nothing to measure or free, so the one failed check is all that
     gets reported. */
  if (!check_true_at(file, line, result != NULL, what)) return;
  /* Read no further than the NUL unit, whatever the stored length says. */
  while (result[units] != 0) ++units;
  /* A wrong stored length is a failure separate from wrong text. With a length of 5 for "abc", the
     loop finds 3 units and this reports the difference, while the text check below can still pass. */
  if (length != units) {
    /* Two 20-digit values would take 95 of the 96 bytes, so longer wording needs a larger buffer. */
    sprintf(detail, "stored length %lu, but the text has %lu units before its NUL",
            (unsigned long)length, (unsigned long)units);
    check_fail_at(file, line, what, detail);
  }
  /* Passes the measured count, not `length`, so the comparison and the rendering stay within the
     text even when the stored length is too large. */
  check_text16_at(file, line, what, result, units, expected);
  /* The check takes ownership: after a call with a non-null result the caller must neither use nor
     free it, whether or not the text matched. */
  zemlogin_string_free(result);
}
