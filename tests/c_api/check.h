/* A small check framework for the C interface test, in plain C99: counted
 * checks that print file:line and both values when they fail, UTF-16 texts
 * built from UTF-8 literals and compared unit by unit, and a second thread. */
#ifndef ZEMLOGIN_TESTS_C_API_CHECK_H
#define ZEMLOGIN_TESTS_C_API_CHECK_H

#include <stddef.h>
#include <stdint.h>

#include "c_api/event_line.h"
#include "zemlogin/zemlogin.h"

#if !defined(_WIN32)
#include <pthread.h>
#endif

/* ---- Counted checks ------------------------------------------------------------
 * Each returns 1 when the check held. A failure prints one line:
 *   file:line: <what>: <how it differed>
 * The checks may run on a second thread while the main thread waits for it. */

int check_true_at(const char* file, int line, int ok, const char* what);
int check_int_at(const char* file, int line, const char* what, long actual, long expected);
int check_u64_at(const char* file, int line, const char* what, uint64_t actual, uint64_t expected);
/* NUL-terminated texts; a null `actual` or `expected` is shown as <null>. */
int check_str_at(const char* file, int line, const char* what, const char* actual,
                 const char* expected);
/* `text` matches `pattern`, where '*' in the pattern stands for any run of characters. */
int check_match_at(const char* file, int line, const char* what, const char* text,
                   const char* pattern);
/* UTF-16 `actual` (null: absent) against the UTF-8 `expected` (null: absent),
 * unit by unit; `length` must be the number of units. */
int check_text16_at(const char* file, int line, const char* what, const zemlogin_char16* actual,
                    size_t length, const char* expected);
/* Prints a failure line of its own. */
void check_fail_at(const char* file, int line, const char* what, const char* detail);

/* Prints the closing line and returns the process exit code. */
int check_finish(const char* program);

#define CHECK(cond) check_true_at(__FILE__, __LINE__, (cond) != 0, #cond)
#define CHECK_INT(actual, expected) \
  check_int_at(__FILE__, __LINE__, #actual, (long)(actual), (long)(expected))
#define CHECK_U64(actual, expected) \
  check_u64_at(__FILE__, __LINE__, #actual, (uint64_t)(actual), (uint64_t)(expected))
#define CHECK_STR(actual, expected) check_str_at(__FILE__, __LINE__, #actual, (actual), (expected))
#define CHECK_MATCH(text, pattern) check_match_at(__FILE__, __LINE__, #text, (text), (pattern))
#define CHECK_TEXT16(actual, length, expected) \
  check_text16_at(__FILE__, __LINE__, #actual, (actual), (length), (expected))

/* ---- UTF-16 texts --------------------------------------------------------------- */

/* A NUL-terminated UTF-16 copy of a UTF-8 text, kept until u16_release_all;
 * null for null. */
const zemlogin_char16* u16(const char* utf8);
/* The number of UTF-16 units of a UTF-8 text (0 for null). */
size_t u16_length(const char* utf8);
void u16_release_all(void);

/* A text argument: pointer and count of units. */
#define TEXT(utf8) u16(utf8), u16_length(utf8)
/* An absent text argument. */
#define ABSENT NULL, 0

/* Writes a readable form of a UTF-16 text into `out` (always NUL-terminated):
 * "<absent>" for a null pointer, "<empty>" for no units, else the units, with
 * '\' and every unit outside printable ASCII written as \uXXXX. */
void render16(char* out, size_t capacity, const zemlogin_char16* text, size_t length);
/* The same for bytes: '\' and bytes outside printable ASCII as \xNN. */
void render_bytes(char* out, size_t capacity, const char* bytes, size_t size);
/* Decimal text of an unsigned 64-bit value (no printf length modifiers needed). */
void format_u64(char* out, size_t capacity, uint64_t value);

/* ---- The ANSI code page ------------------------------------------------------------ */

/* `text` (UTF-8) in the ANSI code page: as it is under the tests' UTF-8 locale,
 * converted on Windows (kept for the rest of the run). */
const char* ansi_of(const char* text);
/* Whether the ANSI code page holds every letter of `text` (UTF-8). */
int ansi_holds(const char* text);

/* ---- Threads --------------------------------------------------------------------- */

#if defined(_WIN32)
typedef unsigned long test_thread_id; /* a Windows thread id (DWORD) */
#else
typedef pthread_t test_thread_id;
#endif

test_thread_id test_current_thread(void);
int test_same_thread(test_thread_id a, test_thread_id b);
/* Runs fn(context) on a new thread and waits for it; returns 0 when no thread could be made. */
int test_run_on_second_thread(void (*fn)(void* context), void* context);
/* Starts fn(context) on a new thread (null when none could be made); test_join_thread
 * waits for it and frees it, returning 1 when it ended normally. */
typedef struct test_thread test_thread;
test_thread* test_start_thread(void (*fn)(void* context), void* context);
int test_join_thread(test_thread* thread);

#endif /* ZEMLOGIN_TESTS_C_API_CHECK_H */
