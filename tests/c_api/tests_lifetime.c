/* The C host: the version, null handles, initialisation and teardown. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "recorders.h"

/* ---- Lifetime, version, null handles ------------------------------------------------------ */

void test_version(void) {
  /* Starting at -1 exposes a call that leaves an output unwritten, which a start at 0 would hide
     for a version part that is 0. */
  int32_t major = -1;
  int32_t minor = -1;
  int32_t patch = -1;
  const char* text = zemlogin_get_version(&major, &minor, &patch);
  CHECK_STR(text, ZEMLOGIN_VERSION);
  CHECK_INT(major, ZEMLOGIN_VERSION_MAJOR);
  CHECK_INT(minor, ZEMLOGIN_VERSION_MINOR);
  CHECK_INT(patch, ZEMLOGIN_VERSION_PATCH);
  /* Compares pointers, not contents: each call must return the same string, which the test does
     not free, and all three outputs may be null. */
  CHECK(zemlogin_get_version(NULL, NULL, NULL) == text);
  major = -1;
  CHECK_STR(zemlogin_get_version(&major, NULL, NULL), ZEMLOGIN_VERSION);
  CHECK_INT(major, ZEMLOGIN_VERSION_MAJOR);
}

/* A query through a null handle: nothing, or the empty string. */
static void check_null_handle_query(const char* file, int line, zemlogin_char16* result,
                                    size_t length) {
  /* A null result is accepted here as well as an empty string; a string that does come back
     belongs to the caller and is freed below. */
  if (result == NULL) return;
  check_text16_at(file, line, "query result through a null handle", result, length, "");
  zemlogin_string_free(result);
}
/* The call is expanded inside the block that declares length_, which is how its arguments can name
   &length_. It is stored in result_ first, so the length is read after the query has written it. */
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

/* Calls the exported functions with a null handle. Those without a result to compare pass by
   returning and by leaving the double's record unchanged, which the last two checks establish. */
void test_null_handle(void) {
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

  /* The fill makes the zero checks meaningful: the call itself must clear the pair even though it
     answers 0. */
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
  /* Here the length pointer is null too, so length_ keeps its 0 and a returned string must still
     be empty. */
  CHECK_NULL_HANDLE_QUERY(zemlogin_get_web_token(NULL, NULL));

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
  /* This is a running total, not a difference from a mark, so the test has to run before an SDK
     object is created. */
  CHECK_INT(sdkdouble_created_objects(), 0);
}

/* ---- Initialisation and teardown -------------------------------------------------------- */

void test_refused_initialisation(void) {
  static const zemlogin_char16 kEmpty[] = {0};
  zemlogin_wrapper* w = zemlogin_create();
  int arg;
  if (!CHECK(w != NULL)) return;
  /* Three arguments times two forms, null and empty, give six cases, each tried with both init
     functions on the same wrapper. A refusal must leave it ready for the next attempt. */
  for (arg = 0; arg < 3; ++arg) {
    int empty;
    for (empty = 0; empty < 2; ++empty) {
      const zemlogin_char16* texts[3];
      size_t lengths[3];
      int i;
      char what[64];
      /* All three texts are set afresh in each case, so just one is unusable at a time. Lengths
         leave out the NUL: "appid" counts 5. */
      texts[0] = u16("1.0"), lengths[0] = 3;
      texts[1] = u16("appid"), lengths[1] = 5;
      texts[2] = u16("appkey"), lengths[2] = 6;
      for (i = 0; i < 3; ++i) {
        if (i == arg) {
          texts[i] = empty ? kEmpty : NULL;
          lengths[i] = 0;
        }
      }
      sprintf(what, "argument %d %s", arg, empty ? "empty" : "absent");
      /* The || skips the second init once the first check has failed; either failure leads to the
         line that says which argument was being tried. */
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
  CHECK_INT(sdkdouble_created_objects(), 0);
  /* Both totals are absolute, so nothing may have reached the SDK before this test. They show that
     the texts are examined before an object is created. */
  CHECK_INT(sdkdouble_call_count(), 0);
  /* Still unbound. */
  test_unbound_queries(w);
  zemlogin_destroy(w);
  CHECK_INT(sdkdouble_created_objects(), 0);
}

/* Init answering false still binds the wrapper: the later steps run, requests
 * reach the SDK, and destroying it releases the object. */
void test_false_init(void) {
  zemlogin_wrapper* w = zemlogin_create();
  /* Taken before the init, and after creation, which the expected list would otherwise have to
     account for if it recorded a call. */
  int mark = sdkdouble_call_count();
  if (!CHECK(w != NULL)) return;
  sdkdouble_set_init_result(0);
  CHECK_INT(zemlogin_init_wrapper_ex(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 1, 0), 0);
  /* Of the last two flags passed above, the 1 appears as SetTestEnv(true) and the 0 as
     SetUseAPPNetRequest(false). test_init_again passes them the other way round and expects no
     SetTestEnv call. */
  CHECK_CALLS(mark,
              "SetCallBack(sink); Init(appid, appkey, PC, 1.0, false); SetUseAPPNetRequest(false); "
              "SetTestEnv(true)");
  /* Counts the live objects of the whole double, so no other wrapper may be bound while this test
     runs. */
  CHECK_INT(sdkdouble_live_objects(), 1);
  mark = sdkdouble_call_count();
  zemlogin_send_anonymous_request(w);
  CHECK_CALLS(mark, "SendAnonymousRequest(Anonymou_Login)");
  mark = sdkdouble_call_count();
  zemlogin_destroy(w);
  CHECK_CALLS(mark, "Release()");
  CHECK_INT(sdkdouble_live_objects(), 0);
  /* The init result is state shared through the double; left at 0, it would make later inits
     answer false. */
  sdkdouble_set_init_result(1);
}

/* Initialising a bound wrapper again tears the old binding down first. */
void test_init_again(zemlogin_wrapper* w) {
  const int mark = sdkdouble_call_count();
  CHECK_INT(zemlogin_init_wrapper_ex(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0, 1), 1);
  MATCH_CALLS(mark,
              "Release(); SetCallBack(sink); Init(appid, appkey, PC, 1.0, false); "
              "SetUseAPPNetRequest(true)");
  /* The total includes released objects, so this needs exactly one to have been created before;
     one live object shows the old one is gone. */
  CHECK_INT(sdkdouble_created_objects(), 2);
  CHECK_INT(sdkdouble_live_objects(), 1);
}

/* Takes over the wrapper: it is destroyed at the end, so the caller must not use it afterwards. */
void test_dispose_and_destroy(zemlogin_wrapper* w) {
  int mark = sdkdouble_call_count();
  zemlogin_token_pair pair;
  /* A nonzero start shows that the query writes the length even when its answer is empty. */
  size_t length = 12345;
  zemlogin_dispose(w);
  CHECK_CALLS(mark, "Release()");
  CHECK_INT(sdkdouble_live_objects(), 0);
  zemlogin_dispose(w);
  /* The mark is still the one from before the first dispose, so a single Release() covers both
     calls: the second does nothing. */
  CHECK_CALLS(mark, "Release()");

  /* Unbound now: the SDK no longer calls back and nothing reaches it. */
  mark = sdkdouble_call_count();
  heard_clear();
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 0);
  CHECK_INT(sdkdouble_callback_log("line", 4), 0);
  zemlogin_send_anonymous_request(w);
  zemlogin_logout(w);
  /* The double now has a token to give, so the 0 below must come from the wrapper being unbound.
     It is reset afterwards for later tests. */
  sdkdouble_set_otp(1, 3, "otp");
  memset(&pair, 0x5A, sizeof pair);
  CHECK_INT(zemlogin_get_otp(w, &pair), 0);
  CHECK(pair.token == NULL);
  sdkdouble_set_otp(0, 0, NULL);
  /* Unlike a query through a null handle, this one must return a non-null empty string, which
     CHECK_RESULT frees. */
  CHECK_RESULT("zemlogin_get_web_token after dispose", zemlogin_get_web_token(w, &length), length,
               "");
  CHECK_CALLS(mark, "");
  CHECK_HEARD("");

  /* It may be initialised again, and its handlers are still installed. */
  mark = sdkdouble_call_count();
  CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0), 1);
  CHECK_CALLS(mark, "SetCallBack(sink); Init(appid, appkey, PC, 1.0, false)");
  CHECK_INT(sdkdouble_live_objects(), 1);
  /* No handler was installed since the dispose, so hearing this line proves that they outlive the
     binding. */
  CHECK_INT(sdkdouble_callback_log("again", 5), 1);
  CHECK_HEARD("OnSDKLogMsg(again)");
  heard_clear();

  /* Destroying runs the teardown; no handler is called afterwards. */
  mark = sdkdouble_call_count();
  zemlogin_destroy(w);
  CHECK_CALLS(mark, "Release()");
  CHECK_INT(sdkdouble_live_objects(), 0);
  /* From here on only the double is called, because w is gone; 0 means it no longer has anything
     to call back. */
  CHECK_INT(sdkdouble_callback_log("late", 4), 0);
  CHECK_INT(sdkdouble_send_to_server(1, "late"), 0);
  CHECK_HEARD("");
}
