/* The bridge's C interface, driven from C99 as a host written in C would drive
 * it: lifetime and initialisation, every event kind on the calling thread and on
 * a second thread, handler failures, replacing and removing handlers, requests
 * and the packet relay of a password login, every query bound and unbound,
 * null handles, and teardown. The SDK is the test double beside the bridge;
 * its control interface scripts the answers and reads back every call. */
#include <stdio.h>

#include "recorders.h"

int main(void) {
  zemlogin_wrapper* w;
  setvbuf(stdout, NULL, _IONBF, 0);
  sdkdouble_reset();

  test_version();
  test_null_handle();
  test_refused_initialisation();
  test_false_init();
  sdkdouble_reset();

  /* A wrapper never initialised. */
  w = zemlogin_create();
  if (CHECK(w != NULL)) {
    install_recorders(w);
    test_unbound_requests(w);
    test_unbound_queries(w);
    zemlogin_destroy(w);
  }
  sdkdouble_reset();

  w = zemlogin_create();
  if (!CHECK(w != NULL)) return check_finish("c_api_test");
  bound = w;
  {
    /* The real initialisation: 1, and Init with the platform "PC". */
    const int mark = sdkdouble_call_count();
    CHECK_INT(zemlogin_init_wrapper(w, TEXT("1.0"), TEXT("appid"), TEXT("appkey"), 1, 1), 1);
    CHECK_CALLS(mark, "SetCallBack(sink); Init(appid, appkey, PC, 1.0, true); SetTestEnv(true)");
    CHECK_INT(sdkdouble_created_objects(), 1);
    CHECK_INT(sdkdouble_live_objects(), 1);
  }
  test_init_again(w);

  install_recorders(w);
  {
    struct delivery_run run;
    run.where = "calling thread";
    run.expect_nothing = 0;
    run_rows(&run);
    run.where = "second thread";
    if (!CHECK(test_run_on_second_thread(&run_rows, &run))) printf("  (no second thread)\n");
  }
  test_handler_failures();
  test_replace_and_remove(w);
  test_replace_while_raising(w);
  test_requests(w);
  test_password_login_with_relay(w);
  test_bound_queries(w);
  test_dispose_and_destroy(w);
  bound = NULL;

  sdkdouble_reset();
  u16_release_all();
  return check_finish("c_api_test");
}
