/* The Microsoft-ABI host: the connection state, every delivery row its
 * channels allow, and failing and removed handlers. */
#include "c_api/event_line.h"
#include "delivery_rows.h"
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

static const struct delivery_row* find_delivery(const char* name) {
  int i;
  for (i = 0; i < DELIVERY_ROW_COUNT; ++i) {
    if (text_equal(delivery_rows[i].name, name)) return &delivery_rows[i];
  }
  check(0, "a delivery row of that name", name);
  return &delivery_rows[0];
}
const char* delivery_data(const char* name) { return find_delivery(name)->data; }
const char* delivery_heard(const char* name) { return find_delivery(name)->heard; }

/* Delivers one row; 0 when the double could not reach the bridge's sink. */
static int deliver(zemlogin_wrapper* w, const struct delivery_row* row) {
  switch (row->channel) {
    case DELIVER_NOTIFICATION:
      return sdkdouble_send_to_app(row->data, (uint32_t)row->number) == 1;
    case DELIVER_HOST_NOTIFICATION:
      zemlogin_login_sdk_send_to_app(w, row->data, (uint32_t)row->number);
      return 1;
    case DELIVER_PACKET:
      return sdkdouble_send_to_server(row->id, row->data) == 1;
    case DELIVER_HOST_PACKET:
      zemlogin_login_sdk_send_to_server(w, row->id, row->data);
      return 1;
    case DELIVER_LOG:
      return sdkdouble_callback_log(row->data, (uint32_t)row->number) == 1;
    case DELIVER_HOST_LOG:
      zemlogin_on_sdk_log_callback(w, row->data, (uint32_t)row->number);
      return 1;
    case DELIVER_REFRESH_TOKEN:
      return sdkdouble_refresh_token(row->id, row->data, (uint32_t)row->number) == 1;
    default:
      return 0;
  }
}

void host_deliveries(zemlogin_wrapper* w) {
  int i;
  for (i = 0; i < DELIVERY_ROW_COUNT; ++i) {
    const struct delivery_row* row = &delivery_rows[i];
    const char* text;
    check(deliver(w, row), "the SDK double drives the bridge's sink", row->name);
    text = take_heard();
    if (!line_matches(text, row->heard)) {
      check_text(row->name, text, row->heard);
    } else {
      check(row->lacks == NULL || !text_contains(text, row->lacks), row->name, text);
    }
  }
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
  sdkdouble_send_to_app(delivery_data("login failure"), 0);
  check_text("a handler returning ZEMLOGIN_HANDLER_FAILED is called once", take_heard(),
             delivery_heard("login failure"));
  contexts[EV_LOGIN_FAILED].result = ZEMLOGIN_HANDLED;
  sdkdouble_send_to_app(delivery_data("login failure"), 0);
  check_text("...and the next notification is dispatched as usual", take_heard(),
             delivery_heard("login failure"));
  zemlogin_set_jump_url_handler(w, NULL, NULL);
  sdkdouble_send_to_app(delivery_data("jump to a web page"), 0);
  check_text("a null handler removes the kind's handler", take_heard(), "");
  zemlogin_set_jump_url_handler(w, record_jump_url, &contexts[EV_JUMP_URL]);
  sdkdouble_send_to_app(delivery_data("jump to a web page"), 0);
  check_text("...and installing it again brings it back", take_heard(),
             delivery_heard("jump to a web page"));
}
