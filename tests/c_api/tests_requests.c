/* The C host: the requests, bound and unbound, and the packet relay of a
 * password login. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "recorders.h"

/* ---- Requests -------------------------------------------------------------------------- */

/* Every request as the SDK receives it (nothing for the refused ones); `w` bound. */
void test_requests(zemlogin_wrapper* w) {
  /* Five units with a NUL as the third, used to show where a counted text ends. */
  static const zemlogin_char16 kWithNul[] = {'1', '3', 0, ' ', '8'};
  int mark;

/* Takes a fresh mark for each request, so a request is compared with its own calls only. An empty
   `expected` means the bridge refused the request before reaching the SDK. The macro writes to the
   local `mark` and is undefined at the end of the function. */
#define REQUEST(call, expected)    \
  do {                             \
    mark = sdkdouble_call_count(); \
    call;                          \
    CHECK_CALLS(mark, expected);   \
  } while (0)

  /* The password leaves the bridge as a digest, never as the text the host gave, and the bridge
     adds the UP_Login context itself. */
  REQUEST(zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret")),
          "SendLoginRequest(alice, " DIGEST_OF_SECRET ", UP_Login)");
  /* An empty password is not refused; the digest of the empty text is sent. */
  REQUEST(zemlogin_send_login_request(w, TEXT("bob"), TEXT("")),
          "SendLoginRequest(bob, " DIGEST_OF_EMPTY ", UP_Login)");
  /* Absent texts behave like empty ones: the account is sent empty and the password gives the same
     digest as "". */
  REQUEST(zemlogin_send_login_request(w, ABSENT, ABSENT),
          "SendLoginRequest(, " DIGEST_OF_EMPTY ", UP_Login)");
  REQUEST(zemlogin_send_login_request(w, TEXT("Ren" UTF8_E_ACUTE "e"), TEXT("p" UTF8_E_ACUTE "ss")),
          "SendLoginRequest(Ren" ANSI_E_ACUTE_SHOWN "e, " DIGEST_OF_P_E_ACUTE_SS ", UP_Login)");
  REQUEST(zemlogin_send_login_request_ex(w, TEXT("alice"), TEXT("secret"), TEXT("act"),
                                         TEXT("{\"k\":1}")),
          "SendLoginRequestEx(alice, " DIGEST_OF_SECRET ", act, {\"k\":1}, UP_Login)");
  REQUEST(zemlogin_send_login_request_ex(w, TEXT("u"), TEXT("p" UTF8_E_ACUTE "ss"), ABSENT, ABSENT),
          "SendLoginRequestEx(u, " DIGEST_OF_P_E_ACUTE_SS ", , , UP_Login)");
  /* The host's type 3 moves behind the code, its last text goes to the last place, and the bridge
     fills in the arguments between them. */
  REQUEST(zemlogin_send_third_login_request(w, 3, TEXT("code"), TEXT("zem")),
          "SendThirdLoginRequest(code, 3, , , , , 0, , zem)");
  REQUEST(zemlogin_send_third_login_request(w, 7, TEXT("code"), ABSENT),
          "SendThirdLoginRequest(code, 7, , , , , 0, , )");
  /* The type is not range-checked: -1 goes out as it is. Only a missing code stops this request,
     as the next two lines show. */
  REQUEST(zemlogin_send_third_login_request(w, -1, TEXT("code"), TEXT("")),
          "SendThirdLoginRequest(code, -1, , , , , 0, , )");
  REQUEST(zemlogin_send_third_login_request(w, 3, TEXT(""), TEXT("zem")), "");
  REQUEST(zemlogin_send_third_login_request(w, 3, ABSENT, TEXT("zem")), "");
  /* The largest 64-bit value must arrive unsigned and whole; a signed conversion on the way would
     show as -1. */
  REQUEST(zemlogin_send_vq_ticket_login_request(w, UINT64_MAX, TEXT("tok")),
          "SendVQTicketLoginRequest(18446744073709551615, 0, tok, VQ_Login)");
  /* A ticket of 0 counts as missing, and so does an empty or absent token. */
  REQUEST(zemlogin_send_vq_ticket_login_request(w, 0, TEXT("tok")), "");
  REQUEST(zemlogin_send_vq_ticket_login_request(w, 9, TEXT("")), "");
  REQUEST(zemlogin_send_vq_ticket_login_request(w, 9, ABSENT), "");
  /* The last text is optional and goes out empty when absent, but the mobile number is required. */
  REQUEST(zemlogin_send_mobile_login_req(w, TEXT("138"), TEXT("1234"), ABSENT),
          "SendMobileLoginReq(138, 1234, , Mobile_Login)");
  REQUEST(zemlogin_send_mobile_login_req(w, TEXT(""), TEXT("1234"), TEXT("a")), "");
  REQUEST(zemlogin_send_mobile_login_req(w, ABSENT, TEXT("1234"), TEXT("a")), "");
  REQUEST(zemlogin_send_anonymous_request(w), "SendAnonymousRequest(Anonymou_Login)");
  /* Unlike the ticket above, a first argument of 0 is accepted here. The refusals that follow each
     leave out one of the three texts, so every one of them is required. */
  REQUEST(zemlogin_login_by_once_token(w, 0, TEXT("otp"), TEXT("src"), TEXT("dst")),
          "LoginByOnceToken(0, otp, src, dst, )");
  REQUEST(zemlogin_login_by_once_token(w, 5, TEXT(""), TEXT("src"), TEXT("dst")), "");
  REQUEST(zemlogin_login_by_once_token(w, 5, TEXT("otp"), ABSENT, TEXT("dst")), "");
  REQUEST(zemlogin_login_by_once_token(w, 5, TEXT("otp"), TEXT("src"), ABSENT), "");
  REQUEST(zemlogin_login_h5_data(w, TEXT("qr-data")), "LoginH5Data(qr-data, QR_Login)");
  REQUEST(zemlogin_login_h5_data(w, TEXT("")), "");
  REQUEST(zemlogin_login_h5_data(w, ABSENT), "");
  REQUEST(zemlogin_register(w, TEXT("138"), TEXT("1234"), TEXT("secret")),
          "Register(138, 1234, " DIGEST_OF_SECRET ", )");
  REQUEST(zemlogin_register_send_sms(w, TEXT("138")), "RegisterSendSMS(138, )");
  REQUEST(zemlogin_send_mobile_sms(w, TEXT("139")), "SendMobileSMS(139, )");
  /* The length says five units, yet the text ends at its first NUL, so only "13" is sent. */
  REQUEST(zemlogin_send_mobile_sms(w, kWithNul, 5), "SendMobileSMS(13, )");
  REQUEST(zemlogin_kick_off(w, 77, TEXT("session")), "KickOff(77, session)");
  REQUEST(zemlogin_kick_off(w, 77, TEXT("")), "");
  REQUEST(zemlogin_kick_off(w, 77, ABSENT), "");
  REQUEST(zemlogin_logout(w), "Logout()");
  /* Counts are honoured: only the first units of a longer buffer are sent. */
  REQUEST(zemlogin_kick_off(w, 1, u16("sessionXYZ"), 7), "KickOff(1, session)");

  /* A credential login goes out only for a stored credential. */
  REQUEST(zemlogin_send_credit_login_req(w, 5, TEXT("QR_Login")), "GetCred(5)");
  /* From here the lookup finds a credential and the login follows it; the request above stopped
     after GetCred. */
  sdkdouble_set_cred_present(1);
  REQUEST(zemlogin_send_credit_login_req(w, 5, TEXT("QR_Login")),
          "GetCred(5); SendCreditLoginReq(5, QR_Login)");
  /* An empty or absent context falls back to UP_Login, while a given one such as QR_Login is
     passed through. */
  REQUEST(zemlogin_send_credit_login_req(w, 5, TEXT("")),
          "GetCred(5); SendCreditLoginReq(5, UP_Login)");
  REQUEST(zemlogin_send_credit_login_req(w, 5, ABSENT),
          "GetCred(5); SendCreditLoginReq(5, UP_Login)");
  sdkdouble_set_cred_present(0);

  /* Relay and switches. */
  heard_clear();
  REQUEST(zemlogin_server_send_to_login_sdk(w, 42, TEXT("{\"reply\":1}")),
          "ServerSendToLoginSdk(42, {\"reply\":1})");
  /* The relay refuses nothing: a request id of 0 with no text still reaches the SDK, unlike the
     login requests with missing texts. */
  REQUEST(zemlogin_server_send_to_login_sdk(w, 0, ABSENT), "ServerSendToLoginSdk(0, )");
  REQUEST(zemlogin_server_send_to_login_sdk(w, UINT64_MAX, TEXT("caf" UTF8_E_ACUTE)),
          "ServerSendToLoginSdk(18446744073709551615, caf" ANSI_E_ACUTE_SHOWN ")");
  REQUEST(zemlogin_set_use_app_net_request(w, 1), "SetUseAPPNetRequest(true)");
  REQUEST(zemlogin_set_use_app_net_request(w, 0), "SetUseAPPNetRequest(false)");
  REQUEST(zemlogin_set_current_net_status(w, 1, 3, TEXT("login.example:443"), 0),
          "SetCurrentNetStatus(true, 3, login.example:443)");
  /* A non-zero last argument adds a SetTestEnv call after the status; with 0, as above, there is
     none. The status -1 and the empty host are passed on as they are. */
  REQUEST(zemlogin_set_current_net_status(w, 0, -1, TEXT(""), 1),
          "SetCurrentNetStatus(false, -1, ); SetTestEnv(true)");
  /* Covers everything since the relay section began: only the two status calls raise an event,
     each with its own first argument. */
  CHECK_HEARD("OnEventWSSeted(1) | OnEventWSSeted(0)");
  heard_clear();
#undef REQUEST
}

/* Every request and host-side relay call of a wrapper without an SDK: nothing
 * reaches the SDK, and the network status raises nothing. The sink's
 * operations need no binding: they raise their handlers. */
void test_unbound_requests(zemlogin_wrapper* w) {
  static const zemlogin_char16 kText[] = {'x'};
  const int mark = sdkdouble_call_count();
  /* With a credential available, the credit login below can be held back only by the missing SDK. */
  sdkdouble_set_cred_present(1);
  heard_clear();
  zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret"));
  zemlogin_send_login_request_ex(w, TEXT("alice"), TEXT("secret"), TEXT("a"), TEXT("{}"));
  zemlogin_send_third_login_request(w, 3, TEXT("code"), TEXT("zem"));
  zemlogin_send_credit_login_req(w, 5, TEXT("QR_Login"));
  zemlogin_send_vq_ticket_login_request(w, 5, TEXT("tok"));
  zemlogin_send_mobile_login_req(w, TEXT("138"), TEXT("1234"), TEXT("a"));
  zemlogin_send_anonymous_request(w);
  zemlogin_login_by_once_token(w, 5, TEXT("otp"), TEXT("src"), TEXT("dst"));
  zemlogin_login_h5_data(w, TEXT("qr"));
  zemlogin_register(w, TEXT("138"), TEXT("1234"), TEXT("secret"));
  zemlogin_register_send_sms(w, TEXT("138"));
  zemlogin_send_mobile_sms(w, TEXT("138"));
  zemlogin_kick_off(w, 77, TEXT("session"));
  zemlogin_logout(w);
  zemlogin_server_send_to_login_sdk(w, 1, kText, 1);
  zemlogin_set_use_app_net_request(w, 1);
  zemlogin_set_current_net_status(w, 1, 1, TEXT("h"), 1);
  /* The status call just made would raise OnEventWSSeted on a bound wrapper, so this silence is
     part of what is tested. */
  CHECK_HEARD("");
  CHECK_CALLS(mark, "");
  sdkdouble_set_cred_present(0);

  zemlogin_login_sdk_send_to_server(w, 9, "packet");
  CHECK_HEARD("OnSendToServer(9, packet)");
  heard_clear();
  zemlogin_on_sdk_log_callback(w, "line", 4);
  CHECK_HEARD("OnSDKLogMsg(line)");
  heard_clear();
  /* A size of 0 does not make the text empty: the notification is still read and its event raised. */
  zemlogin_login_sdk_send_to_app(w, JUMP_TO_U, 0);
  CHECK_HEARD("OnJumpUrl(c, u)");
  heard_clear();
  CHECK_CALLS(mark, "");
}

/* ---- A password login with its packets relayed by the host ------------------------------ */

struct relay_exchange {
  /* The packet handler gets only its user pointer, so the wrapper it must reply through travels in
     this struct. */
  zemlogin_wrapper* wrapper;
  /* Raised by the SDK-side hook and read by the test at the end; the hook and the host's handler
     are given the same struct. */
  int replies_seen;
};

/* The SDK's side: a login request produces two packets. */
static void send_two_packets(int slot, void* context) {
  (void)slot;
  (void)context;
  /* This hook runs inside the host's login request. Each packet goes to relay_to_server, which
     replies before it returns, so the first reply is back in the SDK before the second packet
     leaves. */
  CHECK_INT(sdkdouble_send_to_server(101, "{\"step\":\"hello\"}"), 1);
  CHECK_INT(sdkdouble_send_to_server(102, "{\"step\":\"credentials\"}"), 1);
}

/* After both replies the SDK reports the login result. */
static void answer_after_second_reply(int slot, void* context) {
  struct relay_exchange* exchange = (struct relay_exchange*)context;
  (void)slot;
  /* The first reply makes the count 1 and nothing more happens; the second makes it 2 and sends
     the result. A further reply would not send it again. */
  if (++exchange->replies_seen == 2) {
    CHECK_INT(sdkdouble_send_to_app(
                  LOGIN_RES("\"errcode\":\"0\",\"uiaction\":\"0\",\"uid\":\"123\",\"vqid\":\"456\","
                            "\"passport\":\"alice\",\"context\":\"UP_Login\""),
                  0),
              1);
  }
}

/* The host's side: every packet goes to its server, whose reply goes back at once. */
static int32_t ZEMLOGIN_CALL relay_to_server(void* user, uint64_t requestId,
                                             const zemlogin_char16* data, size_t dataLength) {
  static const char kPrefix[] = "reply to ";
  struct relay_exchange* exchange = (struct relay_exchange*)user;
  zemlogin_char16 reply[256];
  size_t n = 0;
  size_t i;
  record_send_to_server(&kUsers[EV_SEND_TO_SERVER], requestId, data, dataLength);
  for (i = 0; kPrefix[i] != '\0'; ++i) reply[n++] = (zemlogin_char16)kPrefix[i];
  for (i = 0; i < dataLength && n < sizeof reply / sizeof reply[0]; ++i) reply[n++] = data[i];
  zemlogin_server_send_to_login_sdk(exchange->wrapper, requestId, reply, n);
  return ZEMLOGIN_HANDLED;
}

void test_password_login_with_relay(zemlogin_wrapper* w) {
  struct relay_exchange exchange;
  int mark;
  exchange.wrapper = w;
  exchange.replies_seen = 0;
  sdkdouble_set_hook(SLOT_SEND_LOGIN_REQUEST, &send_two_packets, NULL);
  sdkdouble_set_hook(SLOT_SERVER_SEND_TO_LOGIN_SDK, &answer_after_second_reply, &exchange);
  zemlogin_set_send_to_server_handler(w, &relay_to_server, &exchange);
  heard_clear();
  mark = sdkdouble_call_count();

  zemlogin_send_login_request(w, TEXT("alice"), TEXT("secret"));

  CHECK_CALLS(mark, "SendLoginRequest(alice, " DIGEST_OF_SECRET
                    ", UP_Login); "
                    "ServerSendToLoginSdk(101, reply to {\"step\":\"hello\"}); "
                    "ServerSendToLoginSdk(102, reply to {\"step\":\"credentials\"})");
  CHECK_HEARD(
      "OnSendToServer(101, {\"step\":\"hello\"}) | "
      "OnSendToServer(102, {\"step\":\"credentials\"}) | "
      "OnLoginSuccess(UP_Login, 0, 456, alice, 123)");
  CHECK_INT(exchange.replies_seen, 2);

  sdkdouble_set_hook(SLOT_SEND_LOGIN_REQUEST, NULL, NULL);
  sdkdouble_set_hook(SLOT_SERVER_SEND_TO_LOGIN_SDK, NULL, NULL);
  zemlogin_set_send_to_server_handler(w, &record_send_to_server, &kUsers[EV_SEND_TO_SERVER]);
  heard_clear();
}
