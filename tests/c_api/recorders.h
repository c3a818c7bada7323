/* What the C host's tests share: the test values that follow the platform's
 * ANSI code page, the SDK calls the double recorded, and the recording handlers
 * of every event kind with what they heard. Each tests_*.c file covers one
 * topic; c_api_test.c runs them in order. */
#ifndef ZEMLOGIN_TESTS_C_API_RECORDERS_H
#define ZEMLOGIN_TESTS_C_API_RECORDERS_H

#include <stddef.h>
#include <stdint.h>

#include "c_api/event_recorders.h"
#include "check.h"
#include "sdk_double/sdk_double.h"
#include "sdk_slots.h"
#include "zemlogin/zemlogin.h"

/* U+00E9 as the SDK's ANSI bytes: UTF-8 natively (C.UTF-8), code page 1252
 * under Wine; how the double records it; and the password digest that follows. */
#if defined(_WIN32)
#define ANSI_E_ACUTE "\xE9"
#define ANSI_E_ACUTE_SHOWN "\\xE9"
#define DIGEST_OF_P_E_ACUTE_SS                                       \
  "87cdd6b8dacf44c6f7132beceba8603e3966efef" /* SHA-1 of 70 E9 73 73 \
                                              */
#else
#define ANSI_E_ACUTE "\xC3\xA9"
#define ANSI_E_ACUTE_SHOWN "\\xC3\\xA9"
#define DIGEST_OF_P_E_ACUTE_SS \
  "84bcf6472ed8fcee69ccf9019353dc0bc25f05f8" /* SHA-1 of 70 C3 A9 73 73 */
#endif
#define UTF8_E_ACUTE "\xC3\xA9"

/* SHA-1 test values: printf secret | sha1sum, and of nothing. */
#define DIGEST_OF_SECRET "e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4"
#define DIGEST_OF_EMPTY "da39a3ee5e6b4b0d3255bfef95601890afd80709"

/* ---- Recorded SDK calls ------------------------------------------------------------ */

int check_calls_at(const char* file, int line, int mark, const char* expected);
int match_calls_at(const char* file, int line, int mark, const char* pattern);
/* The SDK calls since `mark` are exactly `expected` ("" for none). */
#define CHECK_CALLS(mark, expected) check_calls_at(__FILE__, __LINE__, (mark), (expected))
#define MATCH_CALLS(mark, pattern) match_calls_at(__FILE__, __LINE__, (mark), (pattern))

/* ---- What the handlers hear ---------------------------------------------------------- */

/* &kUsers[kind] is the user pointer the recording handler of each kind is installed with. */
extern int kUsers[EV_COUNT];

#define MAX_HEARD 8
struct heard_event {
  char line[2400];
  test_thread_id thread;
};
extern struct heard_event heard[MAX_HEARD];
extern int heard_count; /* beyond MAX_HEARD events are counted only */
/* What every recording handler returns. */
extern int32_t handler_result;

void heard_clear(void);
void heard_join(char* out, size_t capacity);
int check_heard_at(const char* file, int line, const char* pattern);
/* What the handlers heard since heard_clear matches `pattern` ("" for nothing). */
#define CHECK_HEARD(pattern) check_heard_at(__FILE__, __LINE__, (pattern))

/* The recording handlers of every kind (event_recorders.h) install with
 * &kUsers[kind] and hand what they hear to the list above, returning handler_result. */

/* ---- Query results and notification texts ------------------------------------------ */

/* A query's result: non-null, `expected` (UTF-8) unit by unit with its length,
 * a NUL unit after it; then freed. */
void check_result_at(const char* file, int line, const char* what, zemlogin_char16* result,
                     size_t length, const char* expected);
/* `result` is evaluated before `length` is read: it may be the query call that stores it. */
#define CHECK_RESULT(what, result, length, expected)                            \
  do {                                                                          \
    zemlogin_char16* result_ = (result);                                        \
    check_result_at(__FILE__, __LINE__, (what), result_, (length), (expected)); \
  } while (0)

/* A login notification with the given members of its payload; the jump to "u". */
#define LOGIN_RES(members) "{\"op_cmd\":\"1\",\"json_ver\":\"1\",\"login_res\":{" members "}}"
#define JUMP_TO_U LOGIN_RES("\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"u\"")

/* ---- The tests, by topic --------------------------------------------------------------- */

/* The initialised wrapper the delivery rows use. */
extern zemlogin_wrapper* bound;

struct delivery_run {
  const char* where;
  int expect_nothing; /* the handlers are removed */
};
/* Delivers every event row and checks what was heard, and that each handler
 * ran on the thread that made the delivery. `context` is a delivery_run. */
void run_rows(void* context);

void test_version(void);
void test_null_handle(void);
void test_refused_initialisation(void);
void test_false_init(void);
void test_init_again(zemlogin_wrapper* w);
void test_dispose_and_destroy(zemlogin_wrapper* w);
void test_bound_queries(zemlogin_wrapper* w);
void test_unbound_queries(zemlogin_wrapper* w);
void test_requests(zemlogin_wrapper* w);
void test_unbound_requests(zemlogin_wrapper* w);
void test_password_login_with_relay(zemlogin_wrapper* w);
void test_handler_failures(void);
void test_replace_and_remove(zemlogin_wrapper* w);
void test_replace_while_raising(zemlogin_wrapper* w);

#endif /* ZEMLOGIN_TESTS_C_API_RECORDERS_H */
