/* The Microsoft-ABI host: the queries. */
#include "host_checks.h"

/* Gives the SDK double a prepared answer for a slot, asks for it through the C interface, and
   compares both the text the host receives and the call the SDK recorded. The wrapper must be
   bound. A prepared answer stays in force until it is replaced, so one setting can serve two
   queries, and the check without an OTP record has to come before sdkdouble_set_otp. */
void host_queries(zemlogin_wrapper* w) {
  int mark;
  /* Queries. */
  {
    size_t length = 0;
    zemlogin_char16* result;
    zemlogin_token_pair pair;
    /* Non-zero fields, with the pair's own address as token, show that the failing query below
       clears all three. */
    pair.tokenType = 7;
    pair.token = (zemlogin_char16*)&pair;
    pair.tokenLength = 7;

    sdkdouble_set_text_result(45, "web-token");
    mark = sdkdouble_call_count();
    result = zemlogin_get_web_token(w, &length);
    check_query("zemlogin_get_web_token", result, length, "web-token");
    check_text("...asks GetWebToken", calls_since(mark), "45()");
    /* A null length is allowed; 9 is the length of "web-token", given by hand because none comes
       back. */
    check_query("zemlogin_get_web_token without a length pointer", zemlogin_get_web_token(w, NULL),
                9, "web-token");
    sdkdouble_set_text_result(45, "");
    /* Set to 99 again so that the 0 below must have been stored by this call. */
    length = 99;
    result = zemlogin_get_web_token(w, &length);
    check_query("an empty answer is the empty string", result, length, "");
    check(length == 0, "...of length 0", NULL);

    sdkdouble_set_text_result(52, "https://bind");
    result = zemlogin_get_bind_mobile_web_url(w, &length);
    check_query("zemlogin_get_bind_mobile_web_url", result, length, "https://bind");
    sdkdouble_set_text_result(53, "q-url-data");
    mark = sdkdouble_call_count();
    result = zemlogin_get_q_url_data(w, &length);
    check_query("zemlogin_get_q_url_data", result, length, "q-url-data");
    check_text("...asks GetQUrlData(0, \"\", \"\")", calls_since(mark), "53(0, , )");
    sdkdouble_set_text_result(54, "common-data");
    mark = sdkdouble_call_count();
    result = zemlogin_get_app_common_data(w, 123, &length);
    check_query("zemlogin_get_app_common_data", result, length, "common-data");
    /* The id needs more than 32 bits: 0x123456789 is 4886718345, while its low half alone would be
       recorded as 591751049. */
    result = zemlogin_get_h5_info_ex(w, 0x123456789ull, &length);
    check_query("zemlogin_get_h5_info_ex", result, length, "common-data");
    check_text("...both ask GetAppCommonData(uid)", calls_since(mark), "54(123); 54(4886718345)");
    sdkdouble_set_text_result(59, "https://token-url");
    mark = sdkdouble_call_count();
    result = zemlogin_get_web_token_url(w, U16("https://b"), U16("busi"), U16("d1;d2"), &length);
    check_query("zemlogin_get_web_token_url", result, length, "https://token-url");
    /* The prepared answer is still set, so an empty text here shows that the SDK was not asked. */
    result = zemlogin_get_web_token_url(w, U16("https://b"), U16(""), U16("d1;d2"), &length);
    check_query("zemlogin_get_web_token_url with an empty argument", result, length, "");
    check_text("...asks the SDK only with every argument", calls_since(mark),
               "59(https://b, busi, d1;d2)");
    sdkdouble_set_text_result(55, "union-id");
    mark = sdkdouble_call_count();
    result = zemlogin_get_union_id(w, 9, U16("dev"), &length);
    check_query("zemlogin_get_union_id", result, length, "union-id");
    check_text("...asks GetUnionId(9, dev)", calls_since(mark), "55(9, dev)");
    sdkdouble_set_once_token(5, "token", 5);
    mark = sdkdouble_call_count();
    /* Here the SDK fills a buffer instead of returning a text; the capacity of 2048 is set by the
       bridge, not by the host. */
    result = zemlogin_get_once_login_token(w, &length);
    check_query("zemlogin_get_once_login_token", result, length, "token");
    check_text("...asks GetOnceLoginToken with a buffer of 2048", calls_since(mark),
               "57(buffer, 2048)");

    check(zemlogin_get_otp(w, &pair) == 0 && pair.tokenType == 0 && pair.token == NULL &&
              pair.tokenLength == 0,
          "zemlogin_get_otp without a record gives 0 and a zeroed pair", NULL);
    sdkdouble_set_otp(1, 3, "otp-text");
    mark = sdkdouble_call_count();
    check(zemlogin_get_otp(w, &pair) == 1, "zemlogin_get_otp with a record gives 1", NULL);
    check(pair.tokenType == 3, "...its token type", NULL);
    check_query("...its token", pair.token, pair.tokenLength, "otp-text");
    /* Counts the units of "otp-text" without a terminator. */
    check(pair.tokenLength == 8, "...of 8 units", NULL);
    check_text("...asks GetOTP(5060)", calls_since(mark), "46(5060)");
    /* The record is still present, so the 0 comes from the null pair alone. */
    check(zemlogin_get_otp(w, NULL) == 0, "zemlogin_get_otp with a null pair gives 0", NULL);
  }
}
