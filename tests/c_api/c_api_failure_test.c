/* The failures the C interface reports as values, driven from C99: the SDK
 * double throws inside every request, query, relay call and initialisation;
 * a handler fails inside zemlogin_set_current_net_status and inside the sink's
 * entry points the host calls itself. Every function that can fail records how
 * it ended in the calling thread's last failure: the requests that end
 * standard exceptions quietly, and the initialisations, record none for one
 * and the failure for any other kind. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "sdk_double/sdk_double.h"
#include "sdk_slots.h"
#include "test_helpers/cross_module_exceptions.h"
#include "zemlogin/zemlogin.h"

/* What a query answered, so a row can check it: null on a failure. */
static zemlogin_char16* answer;
/* Set to 77 before each throwing call in test_the_sdk_throwing, so a failing query passes only if
   it writes 0 here itself. */
static size_t answer_length;

/* Frees the previous answer before holding the new one, so one string at most is owned here;
   keep_answer(NULL) gives up the last one. */
static void keep_answer(zemlogin_char16* text) {
  zemlogin_string_free(answer);
  answer = text;
}

/* ---- The calls ---------------------------------------------------------------------- */

static void login(zemlogin_wrapper* w) {
  /* TEXT stands for two arguments, the text and its count in units, which is why the call shows
     fewer arguments than the function takes. */
  zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret"));
}
static void login_ex(zemlogin_wrapper* w) {
  zemlogin_send_login_request_ex(w, TEXT("alice"), TEXT("secret"), TEXT(""), TEXT(""));
}
static void third_login(zemlogin_wrapper* w) {
  zemlogin_send_third_login_request(w, 4, TEXT("code"), TEXT(""));
}
static void credit_login(zemlogin_wrapper* w) { zemlogin_send_credit_login_req(w, 7, TEXT("")); }
/* The id and the ticket must be non-zero and non-empty: a zero id or an empty ticket is refused
   before the SDK is asked, and the throw armed for this row would never fire. */
static void ticket_login(zemlogin_wrapper* w) {
  zemlogin_send_vq_ticket_login_request(w, 7, TEXT("ticket"));
}
static void mobile_login(zemlogin_wrapper* w) {
  zemlogin_send_mobile_login_req(w, TEXT("138"), TEXT("1"), TEXT(""));
}
static void anonymous_login(zemlogin_wrapper* w) { zemlogin_send_anonymous_request(w); }
static void once_token_login(zemlogin_wrapper* w) {
  zemlogin_login_by_once_token(w, 7, TEXT("otp"), TEXT("src"), TEXT("dst"));
}
static void h5_login(zemlogin_wrapper* w) { zemlogin_login_h5_data(w, TEXT("qr")); }
static void register_account(zemlogin_wrapper* w) {
  zemlogin_register(w, TEXT("138"), TEXT("1"), TEXT("secret"));
}
static void register_sms(zemlogin_wrapper* w) { zemlogin_register_send_sms(w, TEXT("138")); }
static void mobile_sms(zemlogin_wrapper* w) { zemlogin_send_mobile_sms(w, TEXT("138")); }
static void kick_off(zemlogin_wrapper* w) { zemlogin_kick_off(w, 7, TEXT("bye")); }
static void logout(zemlogin_wrapper* w) { zemlogin_logout(w); }

/* Brings the query that answers through a struct into the shape of the others. pair is not
   initialised, so on failure the length kept here is one that zemlogin_get_otp must have written
   itself. */
static void get_otp(zemlogin_wrapper* w) {
  zemlogin_token_pair pair;
  if (zemlogin_get_otp(w, &pair)) {
    keep_answer(pair.token);
    answer_length = pair.tokenLength;
  } else {
    keep_answer(NULL);
    answer_length = pair.tokenLength;
  }
}
static void web_token(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_web_token(w, &answer_length));
}
static void bind_mobile_url(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_bind_mobile_web_url(w, &answer_length));
}
static void q_url_data(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_q_url_data(w, &answer_length));
}
static void app_common_data(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_app_common_data(w, 7, &answer_length));
}
/* Reaches the same SDK operation as app_common_data, so both rows arm SLOT_GET_APP_COMMON_DATA;
   the recorded name still has to be the one of the function called. */
static void h5_info(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_h5_info_ex(w, 7, &answer_length));
}
static void web_token_url(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_web_token_url(w, TEXT("b"), TEXT("i"), TEXT("d"), &answer_length));
}
static void once_token(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_once_login_token(w, &answer_length));
}
static void union_id(zemlogin_wrapper* w) {
  keep_answer(zemlogin_get_union_id(w, 7, TEXT("dev"), &answer_length));
}

static void server_reply(zemlogin_wrapper* w) {
  zemlogin_server_send_to_login_sdk(w, 1, TEXT("reply"));
}
/* No connection-state handler is installed when this runs, since record_handler_failure removes
   its own, so the SDK's throw is the only failure that can be recorded. */
static void net_status(zemlogin_wrapper* w) {
  zemlogin_set_current_net_status(w, 1, 1, TEXT("h:1"), 0);
}
/* The last argument adds the SetTestEnv call after SetCurrentNetStatus, which lets a second row
   throw from the later of the two SDK calls. */
static void net_status_test_env(zemlogin_wrapper* w) {
  zemlogin_set_current_net_status(w, 1, 1, TEXT("h:1"), 1);
}
static void use_app_net(zemlogin_wrapper* w) { zemlogin_set_use_app_net_request(w, 1); }

/* REPORTS: the exception replaces the thread's last failure under the function's name. CAUGHT: it
   is swallowed and the record stays as it was. */
enum ending { REPORTS, CAUGHT };
struct row {
  const char* operation;
  int slot; /* the SDK operation made to throw */
  enum ending ending;
  int query; /* answers a text, null on a failure */
  void (*call)(zemlogin_wrapper* w);
};

/* Each row is run with three kinds of throw, 27 rows giving 81 runs. The credential login is armed
   at SLOT_GET_CRED, the lookup that comes before its request, and zemlogin_set_current_net_status
   has two rows because it can fail at either of two SDK calls. */
static const struct row kRows[] = {
    {"zemlogin_send_login_request", SLOT_SEND_LOGIN_REQUEST, REPORTS, 0, login},
    {"zemlogin_send_login_request_ex", SLOT_SEND_LOGIN_REQUEST_EX, REPORTS, 0, login_ex},
    {"zemlogin_send_third_login_request", SLOT_SEND_THIRD_LOGIN_REQUEST, REPORTS, 0, third_login},
    {"zemlogin_send_credit_login_req", SLOT_GET_CRED, CAUGHT, 0, credit_login},
    {"zemlogin_send_vq_ticket_login_request", SLOT_SEND_VQ_TICKET_LOGIN_REQUEST, REPORTS, 0,
     ticket_login},
    {"zemlogin_send_mobile_login_req", SLOT_SEND_MOBILE_LOGIN_REQ, CAUGHT, 0, mobile_login},
    {"zemlogin_send_anonymous_request", SLOT_SEND_ANONYMOUS_REQUEST, REPORTS, 0, anonymous_login},
    {"zemlogin_login_by_once_token", SLOT_LOGIN_BY_ONCE_TOKEN, REPORTS, 0, once_token_login},
    {"zemlogin_login_h5_data", SLOT_LOGIN_H5_DATA, REPORTS, 0, h5_login},
    {"zemlogin_register", SLOT_REGISTER, CAUGHT, 0, register_account},
    {"zemlogin_register_send_sms", SLOT_REGISTER_SEND_SMS, CAUGHT, 0, register_sms},
    {"zemlogin_send_mobile_sms", SLOT_SEND_MOBILE_SMS, CAUGHT, 0, mobile_sms},
    {"zemlogin_kick_off", SLOT_KICK_OFF, REPORTS, 0, kick_off},
    {"zemlogin_logout", SLOT_LOGOUT, CAUGHT, 0, logout},
    {"zemlogin_get_otp", SLOT_GET_OTP, REPORTS, 1, get_otp},
    {"zemlogin_get_web_token", SLOT_GET_WEB_TOKEN, REPORTS, 1, web_token},
    {"zemlogin_get_bind_mobile_web_url", SLOT_GET_BIND_MOBILE_WEB_URL, REPORTS, 1, bind_mobile_url},
    {"zemlogin_get_q_url_data", SLOT_GET_Q_URL_DATA, REPORTS, 1, q_url_data},
    {"zemlogin_get_app_common_data", SLOT_GET_APP_COMMON_DATA, REPORTS, 1, app_common_data},
    {"zemlogin_get_h5_info_ex", SLOT_GET_APP_COMMON_DATA, REPORTS, 1, h5_info},
    {"zemlogin_get_web_token_url", SLOT_GET_WEB_TOKEN_URL, REPORTS, 1, web_token_url},
    {"zemlogin_get_once_login_token", SLOT_GET_ONCE_LOGIN_TOKEN, REPORTS, 1, once_token},
    {"zemlogin_get_union_id", SLOT_GET_UNION_ID, REPORTS, 1, union_id},
    {"zemlogin_server_send_to_login_sdk", SLOT_SERVER_SEND_TO_LOGIN_SDK, REPORTS, 0, server_reply},
    {"zemlogin_set_current_net_status", SLOT_SET_CURRENT_NET_STATUS, REPORTS, 0, net_status},
    {"zemlogin_set_current_net_status", SLOT_SET_TEST_ENV, REPORTS, 0, net_status_test_env},
    {"zemlogin_set_use_app_net_request", SLOT_SET_USE_APP_NET_REQUEST, REPORTS, 0, use_app_net},
};
#define ROW_COUNT (sizeof kRows / sizeof kRows[0])

/* ---- Checking the record -------------------------------------------------------------- */

/* The thread's last failure is `kind` from `operation`, with a message of the
 * bridge's own that holds `part` and never the SDK's text. */
static void check_failure_at(const char* file, int line, const char* where, int32_t kind,
                             const char* operation, const char* part) {
  zemlogin_failure failure;
  char pattern[96];
  /* Filled with a non-zero pattern so that a field zemlogin_get_last_failure leaves unwritten
     cannot pass as a valid result. */
  memset(&failure, 0xA5, sizeof failure);
  check_int_at(file, line, where, zemlogin_get_last_failure(&failure), kind);
  check_int_at(file, line, where, failure.kind, kind);
  check_str_at(file, line, where, failure.operation, operation);
  if (kind == ZEMLOGIN_FAILURE_NONE) {
    check_str_at(file, line, where, failure.message, "");
    return;
  }
  /* The longest part used here, "threw a standard exception", has 26 characters; with two
     asterisks and the NUL it takes 29 of the 96 bytes. */
  sprintf(pattern, "*%s*", part);
  check_match_at(file, line, where, failure.message, pattern);
  check_true_at(file, line, strstr(failure.message, "SECRET") == NULL, where);
}
#define CHECK_FAILURE(where, kind, operation, part) \
  check_failure_at(__FILE__, __LINE__, (where), (kind), (operation), (part))
#define CHECK_NO_FAILURE(where) CHECK_FAILURE((where), ZEMLOGIN_FAILURE_NONE, "", "")

/* A handler of the connection state that answers what `user` holds. */
static int32_t ZEMLOGIN_CALL ws_seted(void* user, int32_t connected) {
  (void)connected;
  /* Read afresh at each call, so a test can change the handler's answer by changing the variable,
     without installing it again. */
  return *(const int32_t*)user;
}

/* A failure recorded without the SDK throwing: the handler's, so the checks
 * below can tell whether a call touched the record. */
static int32_t failing_status = ZEMLOGIN_HANDLER_FAILED;
/* Leaves a ZEMLOGIN_FAILURE_HANDLER from zemlogin_set_current_net_status as the thread's last
   failure. w must be bound: an unbound wrapper raises no connection state, and nothing would be
   recorded. */
static void record_handler_failure(zemlogin_wrapper* w) {
  zemlogin_set_ws_seted_handler(w, ws_seted, &failing_status);
  zemlogin_set_current_net_status(w, 1, 0, TEXT("h"), 0);
  /* Without this removal the failing handler would also fire in the net_status rows and turn their
     clean second call into a failure. Removing a handler does not itself clear the record. */
  zemlogin_set_ws_seted_handler(w, NULL, NULL);
}

/* ---- The tests ------------------------------------------------------------------------ */

static const int kThrown[] = {SDKDOUBLE_THROW_RUNTIME_ERROR, SDKDOUBLE_THROW_BAD_ALLOC,
                              SDKDOUBLE_THROW_INT};

static void test_the_sdk_throwing(zemlogin_wrapper* w) {
  size_t r;
  size_t t;
  sdkdouble_set_cred_present(1);
  sdkdouble_set_otp(1, 3, "otp");
  for (r = 0; r < ROW_COUNT; ++r) {
    const struct row* row = &kRows[r];
    for (t = 0; t < sizeof kThrown / sizeof kThrown[0]; ++t) {
      char where[128];
      const int calls = sdkdouble_call_count();
      sprintf(where, "%s, slot %d throwing %d", row->operation, row->slot, kThrown[t]);
      record_handler_failure(w);
      sdkdouble_set_throw(row->slot, kThrown[t]);
      answer_length = 77;
      row->call(w);
      sdkdouble_set_throw(row->slot, SDKDOUBLE_THROW_NOTHING);
      check_true_at(__FILE__, __LINE__, sdkdouble_call_count() > calls, where);
      if (row->ending == CAUGHT && kThrown[t] != SDKDOUBLE_THROW_INT) {
        /* Ended quietly: nothing is recorded, the earlier failure included. */
        CHECK_NO_FAILURE(where);
      } else if (kThrown[t] == SDKDOUBLE_THROW_BAD_ALLOC) {
        CHECK_FAILURE(where, ZEMLOGIN_FAILURE_OUT_OF_MEMORY, row->operation, "memory");
      } else {
        CHECK_FAILURE(where, ZEMLOGIN_FAILURE_OTHER, row->operation,
                      kThrown[t] == SDKDOUBLE_THROW_INT ? "unknown type" : "standard exception");
      }
      if (row->query && row->ending == REPORTS) {
        check_true_at(__FILE__, __LINE__, answer == NULL, where);
        check_int_at(__FILE__, __LINE__, where, (long)answer_length, 0);
      }
      /* The next call runs through, and says so. */
      record_handler_failure(w);
      row->call(w);
      CHECK_NO_FAILURE(where);
      if (row->query) check_true_at(__FILE__, __LINE__, answer != NULL, where);
    }
  }
  keep_answer(NULL);
}

static void test_a_failing_connection_state_handler(zemlogin_wrapper* w) {
  static const int32_t kStatuses[] = {ZEMLOGIN_HANDLER_FAILED, ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION,
                                      99};
  size_t i;
  for (i = 0; i < sizeof kStatuses / sizeof kStatuses[0]; ++i) {
    int32_t status = kStatuses[i];
    const int calls = sdkdouble_call_count();
    char where[64];
    sprintf(where, "connection-state handler answering %ld", (long)status);
    /* The handler keeps the address of this pass's status, so it is installed anew in each pass
       and removed after the loop, before anything else can raise the event. */
    zemlogin_set_ws_seted_handler(w, ws_seted, &status);
    zemlogin_set_current_net_status(w, 1, 0, TEXT("h"), 0);
    CHECK_FAILURE(where, ZEMLOGIN_FAILURE_HANDLER, "zemlogin_set_current_net_status",
                  status == ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION ? "threw a standard exception"
                                                                 : "reported a failure");
    CHECK_INT(sdkdouble_call_count(), calls + 1); /* the SDK heard the status first */
    status = ZEMLOGIN_HANDLED;
    zemlogin_set_current_net_status(w, 1, 0, TEXT("h"), 0);
    CHECK_NO_FAILURE(where);
  }
  zemlogin_set_ws_seted_handler(w, NULL, NULL);
}

/* An initialisation, with the SDK operation made to throw. */
struct init_row {
  const char* operation;
  int slot;
  int ex;        /* zemlogin_init_wrapper_ex */
  int isTestEnv; /* so that SetTestEnv is called */
};

static int32_t initialise(zemlogin_wrapper* w, const struct init_row* row) {
  if (row->ex) {
    return zemlogin_init_wrapper_ex(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0,
                                    row->isTestEnv, 1);
  }
  return zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, row->isTestEnv);
}

static void test_the_sdk_throwing_in_initialisation(zemlogin_wrapper* w) {
  static const struct init_row kInitRows[] = {
      {"zemlogin_init_wrapper", SLOT_SET_CALL_BACK, 0, 0},
      {"zemlogin_init_wrapper", SLOT_INIT, 0, 0},
      {"zemlogin_init_wrapper", SLOT_SET_TEST_ENV, 0, 1},
      {"zemlogin_init_wrapper_ex", SLOT_INIT, 1, 0},
      {"zemlogin_init_wrapper_ex", SLOT_SET_USE_APP_NET_REQUEST, 1, 0},
  };
  size_t r;
  size_t t;
  for (r = 0; r < sizeof kInitRows / sizeof kInitRows[0]; ++r) {
    const struct init_row* row = &kInitRows[r];
    for (t = 0; t < sizeof kThrown / sizeof kThrown[0]; ++t) {
      char where[128];
      zemlogin_init_result result;
      sprintf(where, "%s, slot %d throwing %d", row->operation, row->slot, kThrown[t]);
      record_handler_failure(w);
      sdkdouble_set_throw(row->slot, kThrown[t]);
      CHECK_INT(initialise(w, row), 0);
      sdkdouble_set_throw(row->slot, SDKDOUBLE_THROW_NOTHING);
      if (kThrown[t] == SDKDOUBLE_THROW_INT) {
        CHECK_FAILURE(where, ZEMLOGIN_FAILURE_OTHER, row->operation, "unknown type");
      } else {
        CHECK_NO_FAILURE(where); /* false says it */
      }
      CHECK_INT(zemlogin_get_last_init_result(w, &result), ZEMLOGIN_INIT_FAILED_UNEXPECTEDLY);
      zemlogin_string_free(result.path);
      zemlogin_string_free(result.errorText);
      zemlogin_string_free(result.summary);
      /* A later initialisation binds. */
      record_handler_failure(w);
      CHECK_INT(initialise(w, row), 1);
      CHECK_NO_FAILURE(where);
    }
  }
}

/* A text handler that fails: the send-to-server, SDK-log and
 * anonymous-login-finish handlers share the shape. */
static int32_t ZEMLOGIN_CALL failing_packet(void* user, uint64_t requestId,
                                            const zemlogin_char16* data, size_t length) {
  (void)requestId;
  (void)data;
  (void)length;
  return *(const int32_t*)user;
}
static int32_t ZEMLOGIN_CALL failing_text(void* user, const zemlogin_char16* text, size_t length) {
  (void)text;
  (void)length;
  return *(const int32_t*)user;
}

static void test_a_failing_handler_of_a_sink_entry_point(zemlogin_wrapper* w) {
  static const char kAnonymous[] = "{\"op_cmd\":\"5\",\"anonymous_res\":{\"uid\":\"7\"}}";
  int32_t status = ZEMLOGIN_HANDLER_FAILED;
  zemlogin_set_send_to_server_handler(w, failing_packet, &status);
  zemlogin_set_sdk_log_msg_handler(w, failing_text, &status);
  zemlogin_set_anonymous_login_finish_handler(w, failing_text, &status);
  /* Called by the host itself: the handler's failure is that call's. */
  record_handler_failure(w);
  zemlogin_login_sdk_send_to_server(w, 7, "packet");
  CHECK_FAILURE("send to server", ZEMLOGIN_FAILURE_HANDLER, "zemlogin_login_sdk_send_to_server",
                "reported a failure");
  record_handler_failure(w);
  zemlogin_on_sdk_log_callback(w, "line", 4);
  CHECK_FAILURE("log line", ZEMLOGIN_FAILURE_HANDLER, "zemlogin_on_sdk_log_callback",
                "reported a failure");
  record_handler_failure(w);
  zemlogin_login_sdk_send_to_app(w, kAnonymous, 0);
  CHECK_FAILURE("notification", ZEMLOGIN_FAILURE_HANDLER, "zemlogin_login_sdk_send_to_app",
                "reported a failure");
  /* Called by the SDK: contained at the sink, and the record is not the sink's. */
  record_handler_failure(w);
  CHECK_INT(sdkdouble_send_to_server(7, "packet"), 1);
  CHECK_INT(sdkdouble_callback_log("line", 4), 1);
  CHECK_INT(sdkdouble_send_to_app(kAnonymous, 0), 1);
  CHECK_FAILURE("from the SDK", ZEMLOGIN_FAILURE_HANDLER, "zemlogin_set_current_net_status",
                "handler");
  /* Handled: each call runs through and says so. */
  status = ZEMLOGIN_HANDLED;
  record_handler_failure(w);
  zemlogin_login_sdk_send_to_server(w, 7, "packet");
  CHECK_NO_FAILURE("send to server, handled");
  record_handler_failure(w);
  zemlogin_on_sdk_log_callback(w, "line", 4);
  CHECK_NO_FAILURE("log line, handled");
  record_handler_failure(w);
  zemlogin_login_sdk_send_to_app(w, kAnonymous, 0);
  CHECK_NO_FAILURE("notification, handled");
  zemlogin_set_send_to_server_handler(w, NULL, NULL);
  zemlogin_set_sdk_log_msg_handler(w, NULL, NULL);
  zemlogin_set_anonymous_login_finish_handler(w, NULL, NULL);
}

static void test_calls_that_do_nothing_run_through(zemlogin_wrapper* w) {
  zemlogin_wrapper* unbound = zemlogin_create();
  record_handler_failure(w);
  zemlogin_send_login_request(NULL, TEXT("alice"), TEXT("secret"));
  CHECK_NO_FAILURE("a null handle");
  record_handler_failure(w);
  keep_answer(zemlogin_get_web_token(unbound, &answer_length));
  CHECK_NO_FAILURE("an unbound wrapper");
  CHECK(answer != NULL);
  record_handler_failure(w);
  zemlogin_kick_off(w, 7, TEXT(""));
  CHECK_NO_FAILURE("a request that sends nothing");
  record_handler_failure(w);
  zemlogin_logout(w);
  CHECK_NO_FAILURE("a quiet request that ran through");
  record_handler_failure(w);
  CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT(""), 0, 0), 0);
  CHECK_NO_FAILURE("an initialisation without its key");
  CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0), 1);
  record_handler_failure(w);
  CHECK_INT(zemlogin_get_last_failure(NULL), ZEMLOGIN_FAILURE_HANDLER);
  keep_answer(NULL);
  zemlogin_destroy(unbound);
}

/* Each thread has a record of its own. */
static void on_second_thread(void* context) {
  zemlogin_wrapper* w = (zemlogin_wrapper*)context;
  CHECK_NO_FAILURE("a new thread, before any call");
  record_handler_failure(w);
  CHECK_FAILURE("the second thread's own call", ZEMLOGIN_FAILURE_HANDLER,
                "zemlogin_set_current_net_status", "handler");
}

/* The main thread's record is cleared first. If the record were shared, the failure planted on the
   second thread would show in the last check here. */
static void test_each_thread_has_its_own_record(zemlogin_wrapper* w) {
  web_token(w);
  CHECK_NO_FAILURE("the main thread, before the second one");
  if (!CHECK(test_run_on_second_thread(on_second_thread, w))) return;
  CHECK_NO_FAILURE("the main thread, after the second one");
  keep_answer(NULL);
}

int main(void) {
  zemlogin_wrapper* w;
  setvbuf(stdout, NULL, _IONBF, 0);
  sdkdouble_reset();
  CHECK_NO_FAILURE("before any call");
  w = zemlogin_create();
  if (!CHECK(w != NULL)) return check_finish("c_api_failure_test");
  CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 0, 0), 1);

  test_a_failing_connection_state_handler(w);
  test_calls_that_do_nothing_run_through(w);
  test_each_thread_has_its_own_record(w);
  test_a_failing_handler_of_a_sink_entry_point(w);
#if ZEMLOGIN_EXCEPTIONS_CROSS_MODULES
  test_the_sdk_throwing(w);
  test_the_sdk_throwing_in_initialisation(w);
#else
  /* this program's shared-runtime twin runs them */
  (void)test_the_sdk_throwing;
  (void)test_the_sdk_throwing_in_initialisation;
#endif

  zemlogin_destroy(w);
  sdkdouble_reset();
  u16_release_all();
  return check_finish("c_api_failure_test");
}
