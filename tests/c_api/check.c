/* The check framework of the C interface test (see check.h). */
#include "check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#endif

/* The main thread only reads these after any second thread has been joined. */
static long checks_run;
static long checks_failed;

/* Raises only checks_failed, so a direct call, such as the one in lb_end, can push the failed
   total above the number of checks. The flush keeps the line visible even if the program crashes
   right after it. */
void check_fail_at(const char* file, int line, const char* what, const char* detail) {
  ++checks_failed;
  printf("%s:%d: %s: %s\n", file, line, what, detail);
  fflush(stdout);
}

static int counted(int ok) {
  ++checks_run;
  return ok;
}

int check_true_at(const char* file, int line, int ok, const char* what) {
  if (!counted(ok)) check_fail_at(file, line, what, "is false");
  return ok;
}

int check_int_at(const char* file, int line, const char* what, long actual, long expected) {
  char detail[96];
  if (counted(actual == expected)) return 1;
  sprintf(detail, "is %ld, expected %ld", actual, expected);
  check_fail_at(file, line, what, detail);
  return 0;
}

int check_u64_at(const char* file, int line, const char* what, uint64_t actual, uint64_t expected) {
  char a[24];
  char e[24];
  char detail[80];
  if (counted(actual == expected)) return 1;
  format_u64(a, sizeof a, actual);
  format_u64(e, sizeof e, expected);
  sprintf(detail, "is %s, expected %s", a, e);
  check_fail_at(file, line, what, detail);
  return 0;
}

/* A null equals only another null, never the text "<null>" that the message shows for it. The
   comparison covers both texts in full; just the message is cut to fit `detail`. */
int check_str_at(const char* file, int line, const char* what, const char* actual,
                 const char* expected) {
  char detail[4096];
  int ok;
  if (actual == NULL || expected == NULL) {
    ok = actual == expected;
  } else {
    ok = strcmp(actual, expected) == 0;
  }
  if (counted(ok)) return 1;
  detail[0] = '\0';
  append_text(detail, sizeof detail, "is \"");
  append_text(detail, sizeof detail, actual != NULL ? actual : "<null>");
  append_text(detail, sizeof detail, "\", expected \"");
  append_text(detail, sizeof detail, expected != NULL ? expected : "<null>");
  append_text(detail, sizeof detail, "\"");
  check_fail_at(file, line, what, detail);
  return 0;
}

int check_match_at(const char* file, int line, const char* what, const char* text,
                   const char* pattern) {
  char detail[4096];
  if (counted(text != NULL && line_matches(text, pattern))) return 1;
  detail[0] = '\0';
  append_text(detail, sizeof detail, "is \"");
  append_text(detail, sizeof detail, text != NULL ? text : "<null>");
  append_text(detail, sizeof detail, "\", expected a match of \"");
  append_text(detail, sizeof detail, pattern);
  append_text(detail, sizeof detail, "\"");
  check_fail_at(file, line, what, detail);
  return 0;
}

int check_text16_at(const char* file, int line, const char* what, const zemlogin_char16* actual,
                    size_t length, const char* expected) {
  char detail[4096];
  char shown[1800];
  const zemlogin_char16* wanted = u16(expected);
  const size_t wantedLength = u16_length(expected);
  int ok;
  /* Absent and empty stay distinct: a null `actual` against "" fails, and `length` plays no part
     when either side is null. */
  if (actual == NULL || wanted == NULL) {
    ok = actual == wanted;
  } else {
    size_t i;
    /* Lengths are compared first, so the loop cannot read beyond the end of `wanted`. */
    ok = length == wantedLength;
    for (i = 0; ok && i < length; ++i) ok = actual[i] == wanted[i];
  }
  if (counted(ok)) return 1;
  detail[0] = '\0';
  /* `shown` is reused for both texts and both counts, so each must be appended before the next
     overwrites it. Two renderings of at most 1799 characters plus the wording still fit the 4096
     bytes of `detail`. */
  render16(shown, sizeof shown, actual, length);
  append_text(detail, sizeof detail, "is ");
  append_text(detail, sizeof detail, shown);
  sprintf(shown, " (%lu units), expected ", (unsigned long)(actual != NULL ? length : 0));
  append_text(detail, sizeof detail, shown);
  render16(shown, sizeof shown, wanted, wantedLength);
  append_text(detail, sizeof detail, shown);
  sprintf(shown, " (%lu units)", (unsigned long)wantedLength);
  append_text(detail, sizeof detail, shown);
  check_fail_at(file, line, what, detail);
  return 0;
}

int check_finish(const char* program) {
  printf("%s: %ld checks, %ld failed\n", program, checks_run, checks_failed);
  fflush(stdout);
  return checks_failed == 0 ? 0 : 1;
}

/* ---- UTF-16 ------------------------------------------------------------------- */

/* Decodes one UTF-8 sequence at *p (advancing it); malformed bytes give U+FFFD. */
static unsigned long next_code_point(const unsigned char** p) {
  const unsigned char* s = *p;
  unsigned long c = s[0];
  int extra = 0;
  int i;
  if (c < 0x80) {
    *p = s + 1;
    return c;
  }
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    c &= 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    c &= 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    c &= 0x07;
  } else {
    *p = s + 1;
    return 0xFFFD;
  }
  for (i = 1; i <= extra; ++i) {
    /* A NUL is no continuation byte either, so a sequence cut short leaves *p on the terminator
       and the callers' loops end there. The offending byte is not consumed; it is decoded afresh
       by the next call. */
    if ((s[i] & 0xC0) != 0x80) {
      *p = s + i;
      return 0xFFFD;
    }
    /* Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. */
    c = (c << 6) | (s[i] & 0x3F);
  }
  *p = s + extra + 1;
  return c;
}

/* Uses the same decoder as u16, which relies on this count for its allocation. Code points from
   0x10000 up count twice, since they need a surrogate pair. */
size_t u16_length(const char* utf8) {
  const unsigned char* p = (const unsigned char*)utf8;
  size_t units = 0;
  if (utf8 == NULL) return 0;
  while (*p != '\0') units += next_code_point(&p) >= 0x10000 ? 2 : 1;
  return units;
}

/* Header and text share one allocation, so the pointer u16 hands out lies inside the block and
   must not be passed to free. */
struct u16_block {
  struct u16_block* next;
  zemlogin_char16 units[1]; /* followed by the rest of the text */
};
static struct u16_block* u16_blocks;

/* Each call with a non-null text adds a block to an unlocked list, and check_text16_at calls it
   too, so threads must not run it at the same time. Running out of memory ends the program with
   exit code 2, apart from the 1 of failed checks. */
const zemlogin_char16* u16(const char* utf8) {
  const unsigned char* p = (const unsigned char*)utf8;
  struct u16_block* block;
  size_t n = 0;
  if (utf8 == NULL) return NULL;
  block = (struct u16_block*)malloc(sizeof(struct u16_block) +
                                    (u16_length(utf8) + 1) * sizeof(zemlogin_char16));
  if (block == NULL) {
    fprintf(stderr, "out of memory\n");
    exit(2);
  }
  while (*p != '\0') {
    const unsigned long c = next_code_point(&p);
    if (c >= 0x10000) {
      /* U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give 0xD83D, the lower
         ten bits 0x200 give 0xDE00. */
      block->units[n++] = (zemlogin_char16)(0xD800 + ((c - 0x10000) >> 10));
      block->units[n++] = (zemlogin_char16)(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      block->units[n++] = (zemlogin_char16)c;
    }
  }
  block->units[n] = 0;
  block->next = u16_blocks;
  u16_blocks = block;
  return block->units;
}

/* Invalidates every pointer u16 has returned so far. The list ends up empty, so u16 can be used
   again and a second call does nothing. */
void u16_release_all(void) {
  while (u16_blocks != NULL) {
    struct u16_block* next = u16_blocks->next;
    free(u16_blocks);
    u16_blocks = next;
  }
}

void render16(char* out, size_t capacity, const zemlogin_char16* text, size_t length) {
  size_t i;
  size_t used = 0;
  out[0] = '\0';
  if (text == NULL) {
    append_text(out, capacity, "<absent>");
    return;
  }
  if (length == 0) {
    append_text(out, capacity, "<empty>");
    return;
  }
  for (i = 0; i < length; ++i) {
    char piece[8];
    const unsigned c = text[i];
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      piece[0] = (char)c;
      piece[1] = '\0';
    } else {
      sprintf(piece, "\\u%04x", c);
    }
    /* The 4 spare bytes are for "..." and its NUL: a piece is added only if that mark would still
       fit after it, and an escape is never split. */
    if (used + strlen(piece) + 4 >= capacity) {
      append_text(out, capacity, "...");
      return;
    }
    append_text(out, capacity, piece);
    used += strlen(piece);
  }
}

void render_bytes(char* out, size_t capacity, const char* bytes, size_t size) {
  size_t i;
  size_t used = 0;
  out[0] = '\0';
  if (bytes == NULL) {
    append_text(out, capacity, "<null>");
    return;
  }
  for (i = 0; i < size; ++i) {
    char piece[8];
    /* Without the cast to unsigned char, a byte such as 0xE9 could turn negative where char is
       signed, and its escape would outgrow `piece`. */
    const unsigned c = (unsigned char)bytes[i];
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      piece[0] = (char)c;
      piece[1] = '\0';
    } else {
      sprintf(piece, "\\x%02X", c);
    }
    if (used + strlen(piece) + 4 >= capacity) {
      append_text(out, capacity, "...");
      return;
    }
    append_text(out, capacity, piece);
    used += strlen(piece);
  }
}

void format_u64(char* out, size_t capacity, uint64_t value) {
  char digits[24];
  size_t n = 0;
  size_t i;
  /* Digits come out lowest first and are reversed below. The do loop runs once even for 0, which
     yields "0"; the largest value has 20 digits, so `digits` has room. */
  do {
    digits[n++] = (char)('0' + (int)(value % 10));
    value /= 10;
  } while (value != 0);
  for (i = 0; i < n && i + 1 < capacity; ++i) out[i] = digits[n - 1 - i];
  out[i] = '\0';
}

/* ---- The ANSI code page ------------------------------------------------------------ */

const char* ansi_of(const char* text) {
#if defined(_WIN32)
  const zemlogin_char16* wide = u16(text);
  const int units = (int)u16_length(text);
  const int size = WideCharToMultiByte(CP_ACP, 0, (LPCWCH)wide, units, NULL, 0, NULL, NULL);
  char* ansi = (char*)malloc((size_t)size + 1);
  if (ansi == NULL) return text;
  WideCharToMultiByte(CP_ACP, 0, (LPCWCH)wide, units, ansi, size, NULL, NULL);
  ansi[size] = '\0';
  return ansi;
#else
  return text;
#endif
}

int ansi_holds(const char* text) {
#if defined(_WIN32)
  BOOL defaulted = FALSE;
  if (GetACP() == CP_UTF8) return 1;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, (LPCWCH)u16(text), (int)u16_length(text), NULL,
                      0, NULL, &defaulted);
  return !defaulted;
#else
  (void)text;
  return 1; /* the tests run in a UTF-8 locale */
#endif
}

/* ---- Threads ------------------------------------------------------------------- */

struct test_thread {
  void (*fn)(void* context);
  void* context;
#if defined(_WIN32)
  HANDLE handle;
#else
  pthread_t handle;
#endif
};

/* Because the caller blocks until the join, fn may use the check counters and the caller's own
   locals through `context`. */
int test_run_on_second_thread(void (*fn)(void* context), void* context) {
  test_thread* thread = test_start_thread(fn, context);
  return thread != NULL && test_join_thread(thread);
}

#if defined(_WIN32)

test_thread_id test_current_thread(void) { return GetCurrentThreadId(); }

int test_same_thread(test_thread_id a, test_thread_id b) { return a == b; }

static DWORD WINAPI thread_main(LPVOID start) {
  const test_thread* t = (const test_thread*)start;
  t->fn(t->context);
  return 0;
}

/* The block is shared with the running thread, so it is freed here only if no thread was created;
   otherwise test_join_thread must be called exactly once to release it. */
test_thread* test_start_thread(void (*fn)(void* context), void* context) {
  test_thread* t = (test_thread*)malloc(sizeof *t);
  if (t == NULL) return NULL;
  t->fn = fn;
  t->context = context;
  t->handle = CreateThread(NULL, 0, &thread_main, t, 0, NULL);
  if (t->handle == NULL) {
    free(t);
    return NULL;
  }
  return t;
}

int test_join_thread(test_thread* t) {
  /* The wait has to come first: closing the handle does not stop the thread, which may still be
     reading `t`. */
  const int ok = WaitForSingleObject(t->handle, INFINITE) == WAIT_OBJECT_0;
  CloseHandle(t->handle);
  free(t);
  return ok;
}

#else

test_thread_id test_current_thread(void) { return pthread_self(); }

/* pthread_t may be an opaque type that == cannot compare portably. */
int test_same_thread(test_thread_id a, test_thread_id b) { return pthread_equal(a, b) != 0; }

static void* thread_main(void* start) {
  /* Reads only fn and context, which are set before pthread_create; the handle may still be
     unwritten when this thread starts. */
  const test_thread* t = (const test_thread*)start;
  t->fn(t->context);
  return NULL;
}

test_thread* test_start_thread(void (*fn)(void* context), void* context) {
  test_thread* t = (test_thread*)malloc(sizeof *t);
  if (t == NULL) return NULL;
  t->fn = fn;
  t->context = context;
  if (pthread_create(&t->handle, NULL, &thread_main, t) != 0) {
    free(t);
    return NULL;
  }
  return t;
}

int test_join_thread(test_thread* t) {
  /* Joining also releases the thread's own resources, and only afterwards can `t` be freed. */
  const int ok = pthread_join(t->handle, NULL) == 0;
  free(t);
  return ok;
}

#endif
