/* The Microsoft-ABI host: the version, a null wrapper, initialisation,
 * disposal and destruction. */
#include "host_checks.h"

void host_version_and_null_wrapper(void) {
  int32_t major = -1, minor = -1, patch = -1;
  const char* version;
  /* Version. */
  version = zemlogin_get_version(&major, &minor, &patch);
  check(version != NULL && text_equal(version, "1.0.0"), "zemlogin_get_version gives \"1.0.0\"",
        version);
  check(major == 1 && minor == 0 && patch == 0, "zemlogin_get_version stores 1, 0, 0", NULL);
  check(zemlogin_get_version(NULL, NULL, NULL) == version,
        "zemlogin_get_version takes null pointers and returns the same constant", NULL);

  /* A null wrapper does nothing. */
  {
    size_t length = 99;
    zemlogin_char16* text;
    zemlogin_token_pair pair = {7, NULL, 7};
    zemlogin_dispose(NULL);
    zemlogin_logout(NULL);
    zemlogin_set_jump_url_handler(NULL, record_jump_url, NULL);
    /* "Does nothing": no text at all, or an empty one; either reads as empty. */
    text = zemlogin_get_web_token(NULL, &length);
    check(length == 0 && (text == NULL || text[0] == 0),
          text == NULL ? "a query on a null wrapper gives null (read as empty), length 0"
                       : "a query on a null wrapper gives the empty string, length 0",
          NULL);
    zemlogin_string_free(text);
    check(zemlogin_get_otp(NULL, &pair) == 0 && pair.tokenType == 0 && pair.token == NULL &&
              pair.tokenLength == 0,
          "zemlogin_get_otp on a null wrapper gives 0 and a zeroed pair", NULL);
    {
      zemlogin_init_result r;
      r.step = 9;
      r.path = (zemlogin_char16*)&r;
      check(zemlogin_get_last_init_result(NULL, &r) == ZEMLOGIN_INIT_NOT_RUN && r.step == 0 &&
                r.path == NULL,
            "zemlogin_get_last_init_result on a null wrapper gives NOT_RUN and a zeroed record",
            NULL);
    }
    zemlogin_string_free(NULL);
    zemlogin_destroy(NULL);
    check(1, "null wrapper handles are accepted", NULL);
  }
}

/* Gives the caller a wrapper with one SDK object bound, or null when creation fails. The caller
   takes over the handle, which lives until zemlogin_destroy. */
zemlogin_wrapper* host_create_and_initialise(void) {
  int mark;
  int i;
  zemlogin_wrapper* w;
  /* Create, handlers, initialisation. */
  sdkdouble_reset();
  w = zemlogin_create();
  check(w != NULL, "zemlogin_create gives a wrapper", NULL);
  if (w == NULL) return NULL;
  for (i = 0; i < EV_COUNT; ++i) {
    contexts[i].kind = i;
    contexts[i].wrapper = w;
    contexts[i].result = ZEMLOGIN_HANDLED;
  }
  install_handlers(w);
  {
    size_t length = 99;
    zemlogin_char16* text = zemlogin_get_web_token(w, &length);
    check(text != NULL && length == 0, "a query before initialisation gives the empty string",
          NULL);
    zemlogin_string_free(text);
    /* The count runs from the reset above, so 0 covers creation, the handlers and the query. */
    check(sdkdouble_call_count() == 0, "an unbound wrapper asks the SDK nothing", calls_since(0));
  }
  check_init_result(w, ZEMLOGIN_INIT_NOT_RUN, "no initialisation yet: NOT_RUN");
  check(zemlogin_get_last_init_result(w, NULL) == ZEMLOGIN_INIT_NOT_RUN,
        "zemlogin_get_last_init_result with a null record gives NOT_RUN", NULL);
  /* U16 supplies a text and its length as two arguments, so an absent text is written as NULL, 0. */
  check(zemlogin_init_wrapper(w, NULL, 0, U16("appid"), U16("appkey"), 0, 0) == 0,
        "zemlogin_init_wrapper with an absent version gives 0", NULL);
  check_init_result(w, ZEMLOGIN_INIT_ARGUMENT_MISSING, "...ARGUMENT_MISSING");
  check(zemlogin_init_wrapper(w, U16("1.0"), U16(""), U16("appkey"), 0, 0) == 0,
        "zemlogin_init_wrapper with an empty app id gives 0", NULL);
  /* Covers both refused calls: the arguments are judged before an SDK object is made. */
  check(sdkdouble_created_objects() == 0, "...and creates no SDK object", NULL);
  mark = sdkdouble_call_count();
  check(zemlogin_init_wrapper(w, U16("1.0"), U16("appid"), U16("appkey"), 0, 0) == 1,
        "zemlogin_init_wrapper loads the SDK beside Kelvara.dll and gives 1", NULL);
  check(sdkdouble_live_objects() == 1, "one SDK object is bound", NULL);
  check_init_result(w, ZEMLOGIN_INIT_SUCCEEDED, "...SUCCEEDED, with the path of quonzem.dll");
  /* The number before each bracket is the SDK slot: 0 is SetCallBack, 7 is Init. The sink goes in
     first, so what the SDK reports from inside Init can reach the host. The version, which the
     host gives first, arrives fourth, after the platform text the bridge adds. */
  check_text("the SDK got the sink and Init(appid, appkey, PC, 1.0, false)", calls_since(mark),
             "0(sink); 7(appid, appkey, PC, 1.0, false)");
  check_text("initialisation raises no event", take_heard(), "");

  return w;
}

void host_request_then_dispose(zemlogin_wrapper* w) {
  int mark;
  /* A request, then disposal: the SDK object is released and calls back no more. */
  mark = sdkdouble_call_count();
  zemlogin_logout(w);
  check_text("zemlogin_logout reaches the SDK", calls_since(mark), "42()");
  mark = sdkdouble_call_count();
  zemlogin_dispose(w);
  check(sdkdouble_live_objects() == 0, "zemlogin_dispose releases the SDK object", NULL);
  check_text("...through its Release", calls_since(mark), "43()");
  check(sdkdouble_send_to_app(delivery_data("login success"), 0) == 0,
        "after disposal the SDK has no sink to call", NULL);
  check_text("...and nothing is heard", take_heard(), "");
  zemlogin_dispose(w);
  mark = sdkdouble_call_count();
  {
    size_t length = 99;
    zemlogin_char16* result = zemlogin_get_web_token(w, &length);
    check_query("a query after disposal gives the empty string", result, length, "");
  }
  zemlogin_set_current_net_status(w, 1, 3, U16("login.example:443"), 0);
  zemlogin_send_login_request(w, U16("alice"), U16("abc"));
  check_text("a disposed wrapper asks the SDK nothing", calls_since(mark), "");
  check_text("...and raises no event", take_heard(), "");
}

void host_initialise_again_and_destroy(zemlogin_wrapper* w) {
  int mark;
  /* Initialised again, once more over a bound wrapper, once with Init false. */
  {
    int created = sdkdouble_created_objects();
    mark = sdkdouble_call_count();
    check(zemlogin_init_wrapper_ex(w, U16("1.0"), U16("appid"), U16("appkey"), 1, 1, 1) == 1,
          "zemlogin_init_wrapper_ex binds a disposed wrapper again", NULL);
    check(sdkdouble_live_objects() == 1, "...with one SDK object", NULL);
    check_text("...Init, then SetUseAPPNetRequest and SetTestEnv", calls_since(mark),
               "0(sink); 7(appid, appkey, PC, 1.0, true); 6(true); 3(true)");
    mark = sdkdouble_call_count();
    check(zemlogin_init_wrapper(w, U16("1.0"), U16("appid"), U16("appkey"), 0, 0) == 1,
          "zemlogin_init_wrapper over a bound wrapper", NULL);
    check(sdkdouble_live_objects() == 1 && sdkdouble_created_objects() == created + 2,
          "...releases the old SDK object and binds a new one", NULL);
    check_text("...tearing the old binding down first", calls_since(mark),
               "43(); 0(sink); 7(appid, appkey, PC, 1.0, false)");
    check(sdkdouble_callback_log("new sink", 8) == 1,
          "...and the new object's sink is the bridge's", NULL);
    check_text("...which reaches the host", take_heard(), "OnSDKLogMsg(new sink)");
    sdkdouble_set_init_result(0);
    check(zemlogin_init_wrapper(w, U16("1.0"), U16("appid"), U16("appkey"), 0, 0) == 0,
          "zemlogin_init_wrapper gives 0 when the SDK's Init fails", NULL);
    sdkdouble_set_init_result(1);
    check_init_result(w, ZEMLOGIN_INIT_SDK_INIT_FALSE, "...SDK_INIT_FALSE");
    mark = sdkdouble_call_count();
    zemlogin_send_anonymous_request(w);
    check_text("...and the wrapper stays bound", calls_since(mark), "9(Anonymou_Login)");
  }
  mark = sdkdouble_call_count();
  zemlogin_destroy(w);
  check(sdkdouble_live_objects() == 0, "zemlogin_destroy releases the SDK object", NULL);
  check_text("...through its Release", calls_since(mark), "43()");
  check(sdkdouble_send_to_app(delivery_data("login success"), 0) == 0,
        "after destruction the SDK has no sink to call", NULL);
  check_text("...and no handler is called again", take_heard(), "");
}
