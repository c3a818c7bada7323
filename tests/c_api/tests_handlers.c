/* The C host: failing handlers, and handlers replaced and removed, during a
 * raise too. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "recorders.h"

/* ---- Handlers: failing, replaced, removed --------------------------------------------------- */

static int other_jump_calls;
static void* other_jump_user;
static int kOtherUser;

static int32_t ZEMLOGIN_CALL other_jump_handler(void* user, const zemlogin_char16* loginType,
                                                size_t loginTypeLength, const zemlogin_char16* url,
                                                size_t urlLength) {
  ++other_jump_calls;
  other_jump_user = user;
  CHECK_TEXT16(loginType, loginTypeLength, "c");
  CHECK_TEXT16(url, urlLength, "u");
  return ZEMLOGIN_HANDLED;
}

static void remove_jump_handler(void* context) {
  zemlogin_set_jump_url_handler((zemlogin_wrapper*)context, NULL, NULL);
}

void test_handler_failures(void) {
  static const int32_t kResults[] = {ZEMLOGIN_HANDLER_FAILED, ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION,
                                     99, -1};
  size_t i;
  for (i = 0; i < sizeof kResults / sizeof kResults[0]; ++i) {
    struct delivery_run run;
    char where[64];
    sprintf(where, "handlers returning %ld", (long)kResults[i]);
    run.where = where;
    run.expect_nothing = 0;
    handler_result = kResults[i];
    run_rows(&run);
  }
  handler_result = ZEMLOGIN_HANDLED;
  {
    /* The next raise still reaches the handlers. */
    struct delivery_run run;
    run.where = "handlers succeeding again";
    run.expect_nothing = 0;
    run_rows(&run);
  }
}

void test_replace_and_remove(zemlogin_wrapper* w) {
  struct delivery_run run;

  /* Installing replaces the kind's handler. */
  heard_clear();
  other_jump_calls = 0;
  zemlogin_set_jump_url_handler(w, &other_jump_handler, &kOtherUser);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_INT(other_jump_calls, 1);
  CHECK(other_jump_user == &kOtherUser);
  CHECK_HEARD("");

  /* A null function removes it. */
  zemlogin_set_jump_url_handler(w, NULL, &kOtherUser);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_INT(other_jump_calls, 1);
  CHECK_HEARD("");

  /* Removed from another thread. */
  zemlogin_set_jump_url_handler(w, &other_jump_handler, &kOtherUser);
  if (CHECK(test_run_on_second_thread(&remove_jump_handler, w))) {
    CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
    CHECK_INT(other_jump_calls, 1);
    CHECK_HEARD("");
  }

  /* Installed again, it hears again. */
  zemlogin_set_jump_url_handler(w, &record_jump_url, &kUsers[EV_JUMP_URL]);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_HEARD("OnJumpUrl(c, u)");
  heard_clear();

  /* Every kind removed: nothing is heard of any delivery. */
  remove_recorders(w);
  run.where = "handlers removed";
  run.expect_nothing = 1;
  run_rows(&run);
  install_recorders(w);
}

/* Handlers replaced on one thread while another raises their event: each call
 * pairs a function with the user pointer it was installed with. */
#define SWAP_ROUNDS 3000
struct swap_counts {
  long a_calls;
  long b_calls;
  long raised;
};
static int kUserA;
static int kUserB;
static struct swap_counts swap_counts;

static int32_t ZEMLOGIN_CALL swap_handler_a(void* user, const zemlogin_char16* loginType,
                                            size_t loginTypeLength, const zemlogin_char16* url,
                                            size_t urlLength) {
  (void)loginType, (void)loginTypeLength, (void)url, (void)urlLength;
  ++swap_counts.a_calls;
  if (user != &kUserA)
    check_fail_at(__FILE__, __LINE__, "handler A", "called with B's user pointer");
  return ZEMLOGIN_HANDLED;
}
static int32_t ZEMLOGIN_CALL swap_handler_b(void* user, const zemlogin_char16* loginType,
                                            size_t loginTypeLength, const zemlogin_char16* url,
                                            size_t urlLength) {
  (void)loginType, (void)loginTypeLength, (void)url, (void)urlLength;
  ++swap_counts.b_calls;
  if (user != &kUserB)
    check_fail_at(__FILE__, __LINE__, "handler B", "called with A's user pointer");
  return ZEMLOGIN_HANDLED;
}

/* Runs on the raising thread; only it writes swap_counts until it is joined. */
static void raise_jumps(void* context) {
  int i;
  (void)context;
  for (i = 0; i < SWAP_ROUNDS; ++i) {
    if (sdkdouble_send_to_app(JUMP_TO_U, 0) == 1) ++swap_counts.raised;
  }
}

void test_replace_while_raising(zemlogin_wrapper* w) {
  test_thread* raiser;
  int i;
  memset(&swap_counts, 0, sizeof swap_counts);
  zemlogin_set_jump_url_handler(w, &swap_handler_a, &kUserA);
  raiser = test_start_thread(&raise_jumps, NULL);
  if (!CHECK(raiser != NULL)) return;
  for (i = 0; i < SWAP_ROUNDS; ++i) {
    zemlogin_set_jump_url_handler(w, &swap_handler_b, &kUserB);
    zemlogin_set_jump_url_handler(w, NULL, NULL);
    zemlogin_set_jump_url_handler(w, &swap_handler_a, &kUserA);
  }
  CHECK(test_join_thread(raiser));
  CHECK_INT(swap_counts.raised, SWAP_ROUNDS);
  CHECK(swap_counts.a_calls + swap_counts.b_calls <= SWAP_ROUNDS);
  /* After the last replacement only A is called. */
  memset(&swap_counts, 0, sizeof swap_counts);
  CHECK_INT(sdkdouble_send_to_app(JUMP_TO_U, 0), 1);
  CHECK_INT(swap_counts.a_calls, 1);
  CHECK_INT(swap_counts.b_calls, 0);
  zemlogin_set_jump_url_handler(w, &record_jump_url, &kUsers[EV_JUMP_URL]);
  heard_clear();
}
