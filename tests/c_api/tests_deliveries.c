/* The C host: every way each event kind reaches the host, on the calling
 * thread and on a second one. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "recorders.h"

/* ---- Deliveries: each way an event reaches the host --------------------------------------- */

enum channel {
  /* The two server-side, app-side and log names ending in _HOST, and NET_STATUS, call the
     library's exported functions on `bound`; the others make the SDK double call back, and deliver
     checks its answer. */
  TO_APP,         /* sdkdouble_send_to_app(data, number): the SDK's notification */
  TO_APP_HOST,    /* zemlogin_login_sdk_send_to_app(data, number) */
  TO_SERVER,      /* sdkdouble_send_to_server(id, data): the SDK's packet */
  TO_SERVER_HOST, /* zemlogin_login_sdk_send_to_server(id, data) */
  TO_LOG,         /* sdkdouble_callback_log(data, number): the SDK's log line */
  TO_LOG_HOST,    /* zemlogin_on_sdk_log_callback(data, number) */
  REFRESH,        /* sdkdouble_refresh_token(id, data, number) */
  NET_STATUS      /* zemlogin_set_current_net_status(id, number, data, 0) */
};

/* One delivery and what must come of it. What data, number and id mean depends on the channel, and
   deliver does not read a field its channel has no parameter for: the id of a TO_APP row and the
   number of a TO_SERVER row have no effect. */
struct delivery_row {
  const char* name;
  int channel;
  const char* data;
  /* Signed because NET_STATUS passes it on unchanged, -1 in the "disconnected" row; the other
     channels that use it cast it to uint32_t. */
  int32_t number;
  /* The server channels need the full 64 bits: UINT64_MAX must be heard as 18446744073709551615.
     NET_STATUS narrows it to int32_t, so its rows keep to small values. */
  uint64_t id;
  /* A * leaves part of the line open, as in "OnSendSmsFailed(*, 12)", where the text may vary but
     the code may not. An empty pattern demands that no handler is called. */
  const char* heard; /* pattern of what the handlers hear */
  const char* also;  /* a text the heard line must contain too, or null */
  const char* never; /* a text the heard line must not contain, or null */
};

static const struct delivery_row kRows[] = {
    {"login success", TO_APP,
     LOGIN_RES("\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\","
               "\"context\":\"UP_Login\",\"passport\":\"Ren\\u00e9e\",\"description\":\"ok\""),
     0, 0, "OnLoginSuccess(UP_Login, 0, 456, Ren\\u00e9e, 123)", NULL, NULL},
    {"login success, passport in UTF-8", TO_APP,
     LOGIN_RES("\"uiaction\":\"0\",\"uid\":\"9\",\"vqid\":\"8\",\"context\":\"UP_Login\","
               "\"passport\":\"Ren" UTF8_E_ACUTE "e\""),
     0, 0, "OnLoginSuccess(UP_Login, 0, 8, Ren\\u00e9e, 9)", NULL, NULL},
    {"login success with an empty passport", TO_APP,
     LOGIN_RES("\"uiaction\":\"0\",\"uid\":\"1\",\"vqid\":\"2\",\"context\":\"QR_Login\""), 0, 0,
     "OnLoginSuccess(QR_Login, 0, 2, <empty>, 1)", NULL, NULL},
    {"login failure", TO_APP,
     LOGIN_RES("\"errcode\":\"5\",\"uiaction\":\"1\",\"context\":\"UP_Login\","
               "\"description\":\"bad password\""),
     0, 0, "OnLoginFailed(UP_Login, bad password, 5)", NULL, NULL},
    {"jump to a web page", TO_APP,
     LOGIN_RES("\"uiaction\":\"6\",\"context\":\"c\",\"description\":\"https://jump\""), 0, 0,
     "OnJumpUrl(c, https://jump)", NULL, NULL},
    {"secondary verification by web page", TO_APP,
     LOGIN_RES("\"uiaction\":\"2\",\"context\":\"UP_Login\",\"next_verify\":[{\"strategy\":\"64\","
               "\"data_type\":\"4\",\"data\":\"https://verify\"}]"),
     0, 0, "OnJumpUrl(UP_Login, https://verify)", NULL, NULL},
    {"uiaction 3", TO_APP, LOGIN_RES("\"uiaction\":\"3\",\"context\":\"c\""), 0, 0, "", NULL, NULL},
    {"login result without payload", TO_APP, "{\"op_cmd\":\"1\"}", 0, 0,
     "OnLoginFailed(<empty>, *, 12)", NULL, NULL},
    {"SMS failure", TO_APP,
     "{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"3\",\"description\":\"too often\"}}", 0, 0,
     "OnSendSmsFailed(too often, 3)", NULL, NULL},
    {"SMS success", TO_APP,
     "{\"op_cmd\":\"2\",\"sendsms_res\":{\"errcode\":\"0\",\"description\":\"sent\"}}", 0, 0, "",
     NULL, NULL},
    {"SMS result without payload", TO_APP, "{\"op_cmd\":\"2\"}", 0, 0, "OnSendSmsFailed(*, 12)",
     NULL, NULL},
    {"anonymous login", TO_APP,
     "{\"op_cmd\":\"5\",\"anonymous_res\":{\"errcode\":\"4\",\"uid\":\"777\"}}", 0, 0,
     "OnAnonymousLoginFinish(777)", NULL, NULL},
    {"anonymous login without payload", TO_APP, "{\"op_cmd\":\"5\"}", 0, 0,
     "OnAnonymousLoginFinish(<empty>)", NULL, NULL},
    {"time-out", TO_APP,
     "{\"op_cmd\":\"6\",\"timeout\":{\"context\":\"UP_Login\",\"description\":\"no answer\","
     "\"op_cmd\":\"1\"}}",
     0, 0, "OnLoginFailed(UP_Login, no answer, -2)", NULL, NULL},
    {"time-out without payload", TO_APP, "{\"op_cmd\":\"6\"}", 0, 0,
     "OnLoginFailed(<empty>, <empty>, -2)", NULL, NULL},
    {"registration success", TO_APP,
     "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"0\",\"uid\":\"123\"}}", 0, 0,
     "OnRegisterSuccess(123)", NULL, NULL},
    {"registration failure", TO_APP,
     "{\"op_cmd\":\"9\",\"register_res\":{\"errcode\":\"7\",\"description\":\"taken\"}}", 0, 0,
     "OnRegisterFailed(taken, 7)", NULL, NULL},
    {"registration without payload", TO_APP, "{\"op_cmd\":\"9\"}", 0, 0, "OnRegisterFailed(*, 12)",
     NULL, NULL},
    {"kick-off", TO_APP,
     "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"123\",\"type\":\"2\",\"text\":\"elsewhere\","
     "\"title\":\"t\",\"richContext\":\"r\"}}",
     0, 0, "OnKickOff(123, 2, elsewhere)", NULL, NULL},
    {"kick-off with an empty uid", TO_APP,
     "{\"op_cmd\":\"102\",\"kickoff\":{\"uid\":\"\",\"type\":\"2\",\"text\":\"x\"}}", 0, 0, "",
     NULL, NULL},
    {"credential renewal", TO_APP, "{\"op_cmd\":\"7\",\"credit_renew\":{\"uid\":\"1\"}}", 0, 0, "",
     NULL, NULL},
    {"unparsable text", TO_APP, "{\"op_cmd\":", 0, 0, "", NULL, NULL},
    {"no command", TO_APP, "{\"login_res\":{\"uiaction\":\"0\"}}", 0, 0, "", NULL, NULL},
    {"command outside the table", TO_APP, "{\"op_cmd\":\"13\",\"login_res\":{\"uiaction\":\"0\"}}",
     0, 0, "", NULL, NULL},
    {"empty text", TO_APP, "", 0, 0, "", NULL, NULL},
    {"a payload member of the wrong kind", TO_APP,
     LOGIN_RES("\"uiaction\":\"1\",\"errcode\":987654321,\"context\":\"c\""), 0, 0,
     "OnSDKLogMsg(*command 1*)", "errcode", "987654321"},
    {"a notification is read to its NUL, not its length", TO_APP, JUMP_TO_U, 3, 0,
     "OnJumpUrl(c, u)", NULL, NULL},
    {"a null notification", TO_APP, NULL, 10, 0, "", NULL, NULL},
    {"a notification handed in by the host", TO_APP_HOST, JUMP_TO_U, 0, 0, "OnJumpUrl(c, u)", NULL,
     NULL},
    {"a null notification handed in by the host", TO_APP_HOST, NULL, 0, 0, "", NULL, NULL},
    {"a packet", TO_SERVER, "{\"cmd\":\"login\"}", 0, 7, "OnSendToServer(7, {\"cmd\":\"login\"})",
     NULL, NULL},
    {"a null packet with the largest id", TO_SERVER, NULL, 0, UINT64_MAX,
     "OnSendToServer(18446744073709551615, <empty>)", NULL, NULL},
    {"a packet with a non-ASCII letter", TO_SERVER, "caf" ANSI_E_ACUTE, 0, 8,
     "OnSendToServer(8, caf\\u00e9)", NULL, NULL},
    {"a packet handed in by the host", TO_SERVER_HOST, "packet", 0, 9, "OnSendToServer(9, packet)",
     NULL, NULL},
    {"a null packet handed in by the host", TO_SERVER_HOST, NULL, 0, 0,
     "OnSendToServer(0, <empty>)", NULL, NULL},
    {"a log line is read to its NUL, not its length", TO_LOG, "connecting to server", 3, 0,
     "OnSDKLogMsg(connecting to server)", NULL, NULL},
    {"a null log line", TO_LOG, NULL, 10, 0, "OnSDKLogMsg(<empty>)", NULL, NULL},
    {"a log line with a non-ASCII letter", TO_LOG, "caf" ANSI_E_ACUTE, 4, 0,
     "OnSDKLogMsg(caf\\u00e9)", NULL, NULL},
    {"a log line handed in by the host", TO_LOG_HOST, "host line", 0, 0, "OnSDKLogMsg(host line)",
     NULL, NULL},
    {"a refreshed token raises nothing", REFRESH, "token", 5, 5, "", NULL, NULL},
    {"connected", NET_STATUS, "login.example:443", 3, 1, "OnEventWSSeted(1)", NULL, NULL},
    {"disconnected", NET_STATUS, "", -1, 0, "OnEventWSSeted(0)", NULL, NULL},
    {"connected, given as 2", NET_STATUS, "h", 1, 2, "OnEventWSSeted(1)", NULL, NULL},
};
/* Computed from the array, so run_rows takes in an added row without another edit. */
#define ROW_COUNT (sizeof kRows / sizeof kRows[0])

/* The bound wrapper the deliveries go through. */
zemlogin_wrapper* bound;

/* Sends one row down its channel, on the calling thread. The double must answer 1 whether the
   handlers succeed, fail or are removed, because run_rows is used in all three situations;
   test_dispose_and_destroy shows the answer turning to 0 once the wrapper is unbound. The exported
   functions used here are judged by what the handlers hear. */
static void deliver(const struct delivery_row* row) {
  switch (row->channel) {
    case TO_APP:
      CHECK_INT(sdkdouble_send_to_app(row->data, (uint32_t)row->number), 1);
      break;
    case TO_APP_HOST:
      zemlogin_login_sdk_send_to_app(bound, row->data, (uint32_t)row->number);
      break;
    case TO_SERVER:
      CHECK_INT(sdkdouble_send_to_server(row->id, row->data), 1);
      break;
    case TO_SERVER_HOST:
      zemlogin_login_sdk_send_to_server(bound, row->id, row->data);
      break;
    case TO_LOG:
      CHECK_INT(sdkdouble_callback_log(row->data, (uint32_t)row->number), 1);
      break;
    case TO_LOG_HOST:
      zemlogin_on_sdk_log_callback(bound, row->data, (uint32_t)row->number);
      break;
    case REFRESH:
      CHECK_INT(sdkdouble_refresh_token(row->id, row->data, (uint32_t)row->number), 1);
      break;
    case NET_STATUS:
      /* TEXT fills two parameters, the text and its length, so the final 0 is the function's last
         argument. The id is the connection flag, and the handler hears it reduced to 0 or 1: the
         row with 2 expects OnEventWSSeted(1). */
      zemlogin_set_current_net_status(bound, (int32_t)row->id, row->number, TEXT(row->data), 0);
      break;
    default:
      /* A negated string literal is always 0, so a channel without a case fails here. Otherwise a
         row expecting "" would pass although nothing had been delivered. */
      CHECK(!"a known channel");
  }
}

/* Delivers every row and checks what was heard, and that each handler ran on
 * the thread that made the delivery. */
void run_rows(void* context) {
  /* The void pointer gives this function the signature that test_run_on_second_thread takes, so
     the same rows can run there; direct callers pass the address of a delivery_run, which must
     stay valid until the last row. */
  const struct delivery_run* run = (const struct delivery_run*)context;
  /* Read on entry rather than fixed to the main thread, so a run on a second thread demands that
     the handlers run on that one. */
  const test_thread_id self = test_current_thread();
  size_t r;
  for (r = 0; r < ROW_COUNT; ++r) {
    const struct delivery_row* row = &kRows[r];
    char what[256];
    char text[8192];
    int i;
    /* sprintf does not check the size: the caller's `where`, the separator, the row's name and the
       NUL must together fit in 256 bytes. test_handler_failures builds its `where` in a 64-byte
       buffer. */
    sprintf(what, "%s: %s", run->where, row->name);
    /* Without this, a line left by the previous row would be joined with this row's and spoil the
       match. */
    heard_clear();
    deliver(row);
    heard_join(text, sizeof text);
    /* Once the handlers are removed, each row is held to the empty pattern instead of its own. */
    check_match_at(__FILE__, __LINE__, what, text, run->expect_nothing ? "" : row->heard);
    /* This adds a demand that a loose pattern cannot make: "OnSDKLogMsg(*command 1*)" would accept
       a line that does not mention errcode. It is skipped when nothing may be heard, since an
       empty text could not contain the member's name. */
    if (!run->expect_nothing && row->also != NULL && strstr(text, row->also) == NULL) {
      check_fail_at(__FILE__, __LINE__, what, "the heard line does not name the member");
    }
    /* This needs no such condition, because an empty text cannot contain the value. In the row
       that uses it, the log line must name errcode but must not repeat 987654321. */
    if (row->never != NULL && strstr(text, row->never) != NULL) {
      check_fail_at(__FILE__, __LINE__, what, "the heard line carries the payload's value");
    }
    /* heard_count keeps counting past the array's eight slots, so both limits are needed: after
       ten events, only slots 0 to 7 may be read. */
    for (i = 0; i < heard_count && i < MAX_HEARD; ++i) {
      if (!test_same_thread(heard[i].thread, self)) {
        check_fail_at(__FILE__, __LINE__, what, "the handler ran on another thread");
      }
    }
  }
  /* The last row's line is dropped too, so a caller can go straight on to its own CHECK_HEARD. */
  heard_clear();
}
