/* The Microsoft-ABI host: a password login whose packets cross the host, the
 * relay and the sink's entry points, and every other request. */
#include "host_checks.h"

/* Sends requests through the C interface to a bound wrapper and compares the SDK's call record and
   the host's events with exact texts. The password login runs a whole exchange inside a single
   call: the hook on slot 13 sends two packets to the sink, the host answers them while
   answer_packets is set, and the hook on slot 1 reports the outcome after the second reply. The
   relay checks raise events with no SDK call behind them, and the remaining requests show which
   missing arguments stop a call. */
void host_password_login(zemlogin_wrapper* w) {
  int mark;
  /* A password login whose packets cross the host. */
  {
    /* The hook on slot 1 gets the address of this local, so it must be removed before the block
       ends. */
    int replies = 0;
    sdkdouble_set_hook(13, send_two_packets, NULL);
    sdkdouble_set_hook(1, answer_after_second_reply, &replies);
    /* Set only around the request; left on, the packets raised directly in the next function could
       be answered too. */
    answer_packets = 1;
    mark = sdkdouble_call_count();
    zemlogin_send_login_request(w, U16("alice"), U16("abc"));
    answer_packets = 0;
    sdkdouble_set_hook(13, NULL, NULL);
    sdkdouble_set_hook(1, NULL, NULL);
    check_text("password login: the SDK gets the SHA-1 digest and the server's replies",
               calls_since(mark),
               "13(alice, a9993e364706816aba3e25717850c26c9cd0d89d, UP_Login); "
               "1(101, reply to {\"step\":\"hello\"}); "
               "1(102, reply to {\"step\":\"credentials\"})");
    check_text("password login: the packets reach the host, then the result", take_heard(),
               "OnSendToServer(101, {\"step\":\"hello\"}); "
               "OnSendToServer(102, {\"step\":\"credentials\"}); "
               "OnLoginSuccess(UP_Login, 0, 456, alice, 123)");
  }
}

void host_relay_and_sink_entry_points(zemlogin_wrapper* w) {
  int mark;
  /* The relay entry points the sink uses, called by the host directly. */
  zemlogin_login_sdk_send_to_server(w, 7, "direct");
  zemlogin_login_sdk_send_to_server(w, 8, NULL);
  check_text("zemlogin_login_sdk_send_to_server raises OnSendToServer", take_heard(),
             "OnSendToServer(7, direct); OnSendToServer(8, )");
  mark = sdkdouble_call_count();
  zemlogin_server_send_to_login_sdk(w, 0x100000002ull, U16("late reply"));
  check_text("zemlogin_server_send_to_login_sdk passes 64-bit request ids", calls_since(mark),
             "1(4294967298, late reply)");

  /* The other entry points the sink uses, called by the host directly. */
  zemlogin_on_sdk_log_callback(w, "direct log line", 0);
  zemlogin_login_sdk_send_to_app(w, delivery_data("anonymous login"), 0);
  check_text("zemlogin_on_sdk_log_callback and zemlogin_login_sdk_send_to_app raise their events",
             take_heard(), "OnSDKLogMsg(direct log line); OnAnonymousLoginFinish(777)");
}

/* Needs a bound wrapper. Where two calls to one function are expected to leave one record, the
   second lacks a required argument and must not reach the SDK. */
void host_other_requests(zemlogin_wrapper* w) {
  int mark;
  /* Every other request, as the SDK receives it. */
  {
    static const char digest_of_abc[] = "a9993e364706816aba3e25717850c26c9cd0d89d";
    text_buffer expected;
    /* put_text appends, so the buffer is emptied before an expected text is built in it. */
    expected.length = 0;
    expected.data[0] = 0;
    put_text(&expected, "11(alice, ");
    put_text(&expected, digest_of_abc);
    put_text(&expected, ", act, {\"k\":1}, UP_Login)");
    mark = sdkdouble_call_count();
    zemlogin_send_login_request_ex(w, U16("alice"), U16("abc"), U16("act"), U16("{\"k\":1}"));
    check_text("zemlogin_send_login_request_ex", calls_since(mark), expected.data);

    mark = sdkdouble_call_count();
    /* The access code moves ahead of the style. Between the style and the last text come six
       option texts, of which the fifth is "0" and the others are empty. */
    zemlogin_send_third_login_request(w, 3, U16("code"), U16("zem"));
    zemlogin_send_third_login_request(w, 3, U16(""), U16("zem"));
    check_text("zemlogin_send_third_login_request (nothing without an access code)",
               calls_since(mark), "18(code, 3, , , , , 0, , zem)");

    mark = sdkdouble_call_count();
    /* The largest 64-bit value would show as -1 if it were treated as signed. A uid of 0 counts as
       missing. */
    zemlogin_send_vq_ticket_login_request(w, 18446744073709551615ull, U16("tok"));
    zemlogin_send_vq_ticket_login_request(w, 0, U16("tok"));
    check_text("zemlogin_send_vq_ticket_login_request passes a 64-bit uid (nothing for uid 0)",
               calls_since(mark), "10(18446744073709551615, 0, tok, VQ_Login)");

    mark = sdkdouble_call_count();
    /* An absent auth code goes out as an empty text, while an empty mobile stops the request. */
    zemlogin_send_mobile_login_req(w, U16("138"), U16("1234"), NULL, 0);
    zemlogin_send_mobile_login_req(w, U16(""), U16("1234"), U16("a"));
    check_text("zemlogin_send_mobile_login_req (nothing without a mobile)", calls_since(mark),
               "25(138, 1234, , Mobile_Login)");

    mark = sdkdouble_call_count();
    zemlogin_send_anonymous_request(w);
    check_text("zemlogin_send_anonymous_request", calls_since(mark), "9(Anonymou_Login)");

    mark = sdkdouble_call_count();
    /* Unlike the ticket login, uid 0 is accepted here; it is the absent target that stops the
       second call. */
    zemlogin_login_by_once_token(w, 0, U16("otp"), U16("src"), U16("dst"));
    zemlogin_login_by_once_token(w, 5, U16("otp"), U16("src"), NULL, 0);
    check_text("zemlogin_login_by_once_token (nothing without a target)", calls_since(mark),
               "15(0, otp, src, dst, )");

    mark = sdkdouble_call_count();
    zemlogin_login_h5_data(w, U16("qr-data"));
    zemlogin_login_h5_data(w, U16(""));
    check_text("zemlogin_login_h5_data (nothing without data)", calls_since(mark),
               "56(qr-data, QR_Login)");

    expected.length = 0;
    expected.data[0] = 0;
    put_text(&expected, "28(138, 1234, ");
    put_text(&expected, digest_of_abc);
    put_text(&expected, ", )");
    mark = sdkdouble_call_count();
    zemlogin_register(w, U16("138"), U16("1234"), U16("abc"));
    check_text("zemlogin_register sends the password's SHA-1 digest", calls_since(mark),
               expected.data);

    mark = sdkdouble_call_count();
    zemlogin_register_send_sms(w, U16("138"));
    zemlogin_send_mobile_sms(w, U16("139"));
    check_text("zemlogin_register_send_sms and zemlogin_send_mobile_sms", calls_since(mark),
               "26(138, ); 24(139, )");

    mark = sdkdouble_call_count();
    zemlogin_kick_off(w, 77, U16("session"));
    zemlogin_kick_off(w, 77, U16(""));
    check_text("zemlogin_kick_off (nothing without data)", calls_since(mark), "40(77, session)");

    mark = sdkdouble_call_count();
    zemlogin_send_credit_login_req(w, 5, U16("QR_Login"));
    sdkdouble_set_cred_present(1);
    /* With a credential present, the absent login type becomes UP_Login; the first call stopped
       after asking slot 44. */
    zemlogin_send_credit_login_req(w, 5, NULL, 0);
    sdkdouble_set_cred_present(0);
    check_text("zemlogin_send_credit_login_req only with a stored credential", calls_since(mark),
               "44(5); 44(5); 14(5, UP_Login)");

    mark = sdkdouble_call_count();
    zemlogin_set_use_app_net_request(w, 1);
    check_text("zemlogin_set_use_app_net_request", calls_since(mark), "6(true)");
    /* Covers the whole function, since events have been collecting from its first request. */
    check_text("requests raise no event by themselves", take_heard(), "");
  }
}
