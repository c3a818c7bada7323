/* The Microsoft-ABI host: the connection state, one notification per event
 * kind, and failing and removed handlers. */
#include "host_checks.h"

void host_connection_state(zemlogin_wrapper* w) {
  /* Taken before the request, so that calls_since shows only the calls this request causes. */
  int mark;
  /* Connection state: SDK first, then OnEventWSSeted. */
  mark = sdkdouble_call_count();
  zemlogin_set_current_net_status(w, 1, 3, U16("login.example:443"), 0);
  check_text("zemlogin_set_current_net_status reaches the SDK", calls_since(mark),
             "2(true, 3, login.example:443)");
  check_text("...and raises OnEventWSSeted", take_heard(), "OnEventWSSeted(1)");
}

void host_notifications(void) {
  int i;
  /* One notification per event kind. */
  for (i = 0; i < notification_row_count; ++i) {
    int sent = sdkdouble_send_to_app(notification_rows[i].json, 0);
    check(sent == 1, "the SDK double drives the bridge's sink", NULL);
    check_text(notification_rows[i].name, take_heard(), notification_rows[i].heard);
  }
  /* 12 is the length of "sdk log line" without its NUL. */
  check(sdkdouble_callback_log("sdk log line", 12) == 1, "the SDK double logs through the sink",
        NULL);
  check_text("an SDK log line: OnSDKLogMsg", take_heard(), "OnSDKLogMsg(sdk log line)");
  sdkdouble_send_to_app(
      "{\"op_cmd\":\"1\",\"login_res\":{\"uiaction\":\"1\",\"errcode\":987654321,\"context\":\"c\"}"
      "}",
      0);
  {
    /* Taken once and kept, because taking empties the record and all the conditions below look at
       the same text. */
    const char* text = take_heard();
    /* The errcode was sent as a number where the rows send a string. The log must name the command
       and the member, must not contain 987654321, and no OnLoginFailed may follow. */
    check(text_contains(text, "OnSDKLogMsg(") && text_contains(text, "command 1") &&
              text_contains(text, "errcode") && !text_contains(text, "987654321") &&
              !text_contains(text, "OnLoginFailed"),
          "a member of the wrong kind drops the notification and logs where, not the value", text);
  }
  /* No row raises the connection or send-to-server events. Their counts have to come from earlier
     steps, host_connection_state and host_password_login, so this function must run after them. */
  for (i = 0; i < EV_COUNT; ++i) {
    text_buffer what;
    what.length = 0;
    what.data[0] = 0;
    put_text(&what, "event kind ");
    put_i32(&what, i);
    put_text(&what, " was raised through its own handler");
    check(heard_count[i] > 0, what.data, NULL);
  }
}

void host_handler_failures(zemlogin_wrapper* w) {
  /* A handler that reports a failure, and one removed. */
  contexts[EV_LOGIN_FAILED].result = ZEMLOGIN_HANDLER_FAILED;
  /* Rows are picked by position: 1 is the login failure and, further down, 3 is the jump to a web
     page. Reordering notification_rows breaks these checks. */
  sdkdouble_send_to_app(notification_rows[1].json, 0);
  check_text("a handler returning ZEMLOGIN_HANDLER_FAILED is called once", take_heard(),
             notification_rows[1].heard);
  /* Restores the normal result, which later login failures would otherwise also return. */
  contexts[EV_LOGIN_FAILED].result = ZEMLOGIN_HANDLED;
  sdkdouble_send_to_app(notification_rows[1].json, 0);
  check_text("...and the next notification is dispatched as usual", take_heard(),
             notification_rows[1].heard);
  zemlogin_set_jump_url_handler(w, NULL, NULL);
  sdkdouble_send_to_app(notification_rows[3].json, 0);
  check_text("a null handler removes the kind's handler", take_heard(), "");
  /* Installed with the same context as in install_handlers; any other pointer would add "[wrong
     user]" to the entry. */
  zemlogin_set_jump_url_handler(w, on_jump_url, &contexts[EV_JUMP_URL]);
  sdkdouble_send_to_app(notification_rows[3].json, 0);
  check_text("...and installing it again brings it back", take_heard(), notification_rows[3].heard);
}
