/* The C host: every query, bound and unbound. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "recorders.h"

/* ---- Queries --------------------------------------------------------------------------- */

enum query {
  /* The enumerators index kQueries, whose rows are positional, so a new query must go at the same
     place in both lists. Q_COUNT has to stay last: it sizes the table and ends the loops of both
     tests. */
  Q_WEB_TOKEN,
  Q_BIND_MOBILE_WEB_URL,
  Q_Q_URL_DATA,
  Q_APP_COMMON_DATA,
  Q_H5_INFO_EX,
  Q_WEB_TOKEN_URL,
  Q_UNION_ID,
  Q_UNION_ID_EMPTY_DEVELOPER,
  Q_COUNT
};
struct query_row {
  /* A label for failure messages, not a bare function name: the last row adds a remark because two
     rows run the same function. */
  const char* name;
  /* Rows can share a slot, as the app common data and H5 rows do, so an answer is scripted through
     this field and not through the query's index. */
  int slot; /* whose scripted text answers */
  /* The one call the double must log for the arguments fixed in run_query; the two change
     together. For example, the 123 passed there is the 123 in "GetAppCommonData(123)". */
  const char* call;
};
static const struct query_row kQueries[Q_COUNT] = {
    {"zemlogin_get_web_token", SLOT_GET_WEB_TOKEN, "GetWebToken()"},
    {"zemlogin_get_bind_mobile_web_url", SLOT_GET_BIND_MOBILE_WEB_URL, "GetBindMobileWebUrl()"},
    {"zemlogin_get_q_url_data", SLOT_GET_Q_URL_DATA, "GetQUrlData(0, , )"},
    {"zemlogin_get_app_common_data", SLOT_GET_APP_COMMON_DATA, "GetAppCommonData(123)"},
    {"zemlogin_get_h5_info_ex", SLOT_GET_APP_COMMON_DATA, "GetAppCommonData(123)"},
    {"zemlogin_get_web_token_url", SLOT_GET_WEB_TOKEN_URL,
     "GetWebTokenUrl(https://b, busi, d1;d2)"},
    {"zemlogin_get_union_id", SLOT_GET_UNION_ID, "GetUnionId(9, dev)"},
    {"zemlogin_get_union_id, empty developer id", SLOT_GET_UNION_ID, "GetUnionId(9, )"},
};

/* `length` may be NULL, which is how the tests reach the form without a length. The caller owns
   the returned text. */
static zemlogin_char16* run_query(int which, zemlogin_wrapper* w, size_t* length) {
  switch (which) {
    case Q_WEB_TOKEN:
      return zemlogin_get_web_token(w, length);
    case Q_BIND_MOBILE_WEB_URL:
      return zemlogin_get_bind_mobile_web_url(w, length);
    case Q_Q_URL_DATA:
      return zemlogin_get_q_url_data(w, length);
    case Q_APP_COMMON_DATA:
      return zemlogin_get_app_common_data(w, 123, length);
    case Q_H5_INFO_EX:
      return zemlogin_get_h5_info_ex(w, 123, length);
    case Q_WEB_TOKEN_URL:
      return zemlogin_get_web_token_url(w, TEXT("https://b"), TEXT("busi"), TEXT("d1;d2"), length);
    case Q_UNION_ID:
      return zemlogin_get_union_id(w, 9, TEXT("dev"), length);
    case Q_UNION_ID_EMPTY_DEVELOPER:
      return zemlogin_get_union_id(w, 9, TEXT(""), length);
    default:
      return NULL;
  }
}

/* The same when no length pointer was given: the text is read to its NUL. */
static void check_result_to_nul_at(const char* file, int line, const char* what,
                                   zemlogin_char16* result, const char* expected) {
  size_t length = 0;
  /* A NULL result is reported and ends the check here, before the scan below would read through
     it. */
  if (!check_true_at(file, line, result != NULL, what)) return;
  while (result[length] != 0) ++length;
  check_text16_at(file, line, what, result, length, expected);
  /* The text is released here, so a caller passes the query's result straight in and keeps no
     pointer to it. */
  zemlogin_string_free(result);
}

void test_bound_queries(zemlogin_wrapper* w) {
  static const char* const kAnswers[][2] = {
      /* the SDK's ANSI answer, the host's text in UTF-8 */
      {"answer to the query", "answer to the query"},
      {"caf" ANSI_E_ACUTE, "caf" UTF8_E_ACUTE},
      {"", ""},
  };
  int q;
  size_t a;
  for (q = 0; q < Q_COUNT; ++q) {
    const struct query_row* row = &kQueries[q];
    for (a = 0; a < sizeof kAnswers / sizeof kAnswers[0]; ++a) {
      /* No answer in the table is 12345 units long, so a query that leaves the length unwritten
         fails the check. */
      size_t length = 12345;
      int mark;
      zemlogin_char16* result;
      sdkdouble_set_text_result(row->slot, kAnswers[a][0]);
      /* Marked after scripting and right before the query, so the comparison covers this one
         query's calls. */
      mark = sdkdouble_call_count();
      result = run_query(q, w, &length);
      CHECK_RESULT(row->name, result, length, kAnswers[a][1]);
      /* The label is printed here because the macro is given only the mark and the expected calls. */
      if (!CHECK_CALLS(mark, row->call)) printf("  (in %s)\n", row->name);
    }
    sdkdouble_set_text_result(row->slot, "no length asked");
    check_result_to_nul_at(__FILE__, __LINE__, row->name, run_query(q, w, NULL), "no length asked");
    /* Cleared before the next row, since the slot may serve another query as well. */
    sdkdouble_set_text_result(row->slot, "");
  }

  {
    /* Without every argument the web token address is empty and the SDK is not asked. */
    size_t length = 12345;
    /* One mark serves all three refusals; the single empty comparison after them covers them
       together. */
    const int mark = sdkdouble_call_count();
    /* With "url" scripted, a call that did reach the SDK would show in the result as well as in
       the call log. */
    sdkdouble_set_text_result(SLOT_GET_WEB_TOKEN_URL, "url");
    CHECK_RESULT("empty busiId",
                 zemlogin_get_web_token_url(w, TEXT("b"), TEXT(""), TEXT("d"), &length), length,
                 "");
    length = 12345;
    CHECK_RESULT("absent baseUrl",
                 zemlogin_get_web_token_url(w, ABSENT, TEXT("i"), TEXT("d"), &length), length, "");
    length = 12345;
    CHECK_RESULT("absent domainList",
                 zemlogin_get_web_token_url(w, TEXT("b"), TEXT("i"), ABSENT, &length), length, "");
    CHECK_CALLS(mark, "");
    sdkdouble_set_text_result(SLOT_GET_WEB_TOKEN_URL, "");
  }

  {
    /* The one-time password. */
    zemlogin_token_pair pair;
    const int mark = sdkdouble_call_count();
    /* The fill makes every field non-zero, so the zeros and the null token checked next must have
       been written by the call, even though it returns 0. */
    memset(&pair, 0x5A, sizeof pair);
    CHECK_INT(zemlogin_get_otp(w, &pair), 0); /* the SDK has none */
    CHECK_INT(pair.tokenType, 0);
    CHECK(pair.token == NULL);
    CHECK_INT(pair.tokenLength, 0);
    sdkdouble_set_otp(1, 3, "otp-text");
    memset(&pair, 0x5A, sizeof pair);
    CHECK_INT(zemlogin_get_otp(w, &pair), 1);
    CHECK_INT(pair.tokenType, 3);
    CHECK_RESULT("token pair", pair.token, pair.tokenLength, "otp-text");
    /* The failed and the successful attempt each ask the SDK once. The bridge supplies the 5060
       itself, as the host passes only the pair. */
    CHECK_CALLS(mark, "GetOTP(5060); GetOTP(5060)");
    /* A negative type must come through unchanged, and the token is converted from ANSI like the
       query answers. */
    sdkdouble_set_otp(1, -7, "caf" ANSI_E_ACUTE);
    memset(&pair, 0, sizeof pair);
    CHECK_INT(zemlogin_get_otp(w, &pair), 1);
    CHECK_INT(pair.tokenType, -7);
    CHECK_RESULT("token pair", pair.token, pair.tokenLength, "caf" UTF8_E_ACUTE);
    /* The password scripted above is still available, so this 0 comes from the missing pair alone. */
    CHECK_INT(zemlogin_get_otp(w, NULL), 0);
    sdkdouble_set_otp(0, 0, NULL);
  }

  {
    /* The once-login token: the SDK writes into a buffer of 2048 bytes. */
    static char full[2049];
    struct once_row {
      const char* name;
      /* The count the SDK reports, kept apart from `size`, the number of bytes in `bytes`, so that
         the two can disagree. */
      int32_t count;
      const char* bytes;
      size_t size;
      const char* expected;
    };
    struct once_row rows[7];
    size_t r;
    memset(full, 't', 2048);
    full[2048] = '\0';
    rows[0].name = "nothing written";
    /* Seven bytes are supplied but the count is 0, so the count decides and the result is empty. */
    rows[0].count = 0, rows[0].bytes = "ignored", rows[0].size = 7, rows[0].expected = "";
    rows[1].name = "a short token";
    rows[1].count = 5, rows[1].bytes = "token", rows[1].size = 5, rows[1].expected = "token";
    rows[2].name = "count shorter than the bytes";
    rows[2].count = 3, rows[2].bytes = "token", rows[2].size = 5, rows[2].expected = "tok";
    rows[3].name = "a zero byte inside ends it";
    /* The size has to be given by hand: strlen would stop at the inner zero and report 2 instead
       of 5. */
    rows[3].count = 5, rows[3].bytes = "to\0en", rows[3].size = 5, rows[3].expected = "to";
    rows[4].name = "the whole capacity";
    /* A token this long leaves no room for a terminator in the buffer, so its end can come only
       from the count. */
    rows[4].count = 2048, rows[4].bytes = full, rows[4].size = 2048, rows[4].expected = full;
    rows[5].name = "a negative count";
    /* A negative count must read as nothing and not turn into a huge unsigned length. */
    rows[5].count = -1, rows[5].bytes = "token", rows[5].size = 5, rows[5].expected = "";
    rows[6].name = "a count beyond the capacity";
    /* The count is limited to the buffer: 5000 is reported, 2048 characters come back. */
    rows[6].count = 5000, rows[6].bytes = full, rows[6].size = 2048, rows[6].expected = full;
    for (r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
      size_t length = 12345;
      int mark;
      sdkdouble_set_once_token(rows[r].count, rows[r].bytes, rows[r].size);
      mark = sdkdouble_call_count();
      CHECK_RESULT(rows[r].name, zemlogin_get_once_login_token(w, &length), length,
                   rows[r].expected);
      if (!CHECK_CALLS(mark, "GetOnceLoginToken(buffer, 2048)"))
        printf("  (in %s)\n", rows[r].name);
    }
    sdkdouble_set_once_token(5, "token", 5);
    check_result_to_nul_at(__FILE__, __LINE__, "once-login token, no length asked",
                           zemlogin_get_once_login_token(w, NULL), "token");
    sdkdouble_set_once_token(0, "", 0);
  }
}

/* Every query of a wrapper without an SDK: the empty string, no token pair,
 * and nothing asked of the SDK even though it has answers. */
void test_unbound_queries(zemlogin_wrapper* w) {
  zemlogin_token_pair pair;
  size_t length;
  int q;
  const int mark = sdkdouble_call_count();
  sdkdouble_set_otp(1, 3, "otp");
  sdkdouble_set_once_token(5, "token", 5);
  for (q = 0; q < Q_COUNT; ++q) {
    /* A real answer is waiting in the slot, so the empty results below show that the SDK was not
       consulted, not that it had nothing to say. */
    sdkdouble_set_text_result(kQueries[q].slot, "answer");
    length = 12345;
    CHECK_RESULT(kQueries[q].name, run_query(q, w, &length), length, "");
    check_result_to_nul_at(__FILE__, __LINE__, kQueries[q].name, run_query(q, w, NULL), "");
  }
  length = 12345;
  CHECK_RESULT("zemlogin_get_once_login_token", zemlogin_get_once_login_token(w, &length), length,
               "");
  memset(&pair, 0x5A, sizeof pair);
  CHECK_INT(zemlogin_get_otp(w, &pair), 0);
  CHECK_INT(pair.tokenType, 0);
  CHECK(pair.token == NULL);
  CHECK_INT(pair.tokenLength, 0);
  /* The mark dates from the start of the test, so this covers each query in both forms, the
     once-login token and the password. */
  CHECK_CALLS(mark, "");
}
