/* Native threads that call into .NET for the .NET benchmark: each run starts
 * one thread, which makes one call first (a thread's first call into the
 * runtime attaches it) and then times `count` more with a steady clock, so the
 * time is that of calls from a native thread into managed code and nothing
 * else. A run returns the nanoseconds of the timed calls, or -1 when a call
 * returned something other than `expected`. */
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#if defined(__GNUC__)
#define DRIVER_API __attribute__((visibility("default")))
#else
#define DRIVER_API
#endif

/* The SDK double's sink calls: sdkdouble_callback_log, sdkdouble_send_to_app. */
typedef int (*sink_call)(const char* text, uint32_t length);
/* The shape of zemlogin_sdk_log_msg_handler. */
typedef int (*text_handler)(void* user, const uint16_t* text, size_t length);
/* The shape of zemlogin_login_success_handler. */
typedef int (*login_handler)(void* user, const uint16_t* login_type, size_t login_type_length,
                             int action, const uint16_t* vqid, size_t vqid_length,
                             const uint16_t* passport, size_t passport_length, const uint16_t* uid,
                             size_t uid_length);

struct run {
  int (*call)(const struct run* run);
  sink_call sink;
  text_handler text;
  login_handler login;
  void* user;
  const char* bytes;
  const uint16_t* const* texts;
  const size_t* lengths;
  int action;
  int expected;
  int64_t count;
  int64_t ns;
};

static int call_sink(const struct run* run) { return run->sink(run->bytes, 0); }

static int call_text(const struct run* run) {
  return run->text(run->user, run->texts[0], run->lengths[0]);
}

static int call_login(const struct run* run) {
  return run->login(run->user, run->texts[0], run->lengths[0], run->action, run->texts[1],
                    run->lengths[1], run->texts[2], run->lengths[2], run->texts[3],
                    run->lengths[3]);
}

static int64_t now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void* run_thread(void* argument) {
  struct run* run = argument;
  int ok = run->call(run) == run->expected;
  const int64_t start = now_ns();
  for (int64_t i = 0; i < run->count; ++i) ok &= run->call(run) == run->expected;
  run->ns = ok ? now_ns() - start : -1;
  return NULL;
}

static int64_t run_on_new_thread(struct run* run) {
  pthread_t thread;
  if (pthread_create(&thread, NULL, run_thread, run) != 0) return -1;
  pthread_join(thread, NULL);
  return run->ns;
}

DRIVER_API int64_t driver_run_sink(sink_call sink, const char* bytes, int expected, int64_t count) {
  struct run run = {call_sink, sink, NULL, NULL, NULL, bytes, NULL, NULL, 0, expected, count, 0};
  return run_on_new_thread(&run);
}

DRIVER_API int64_t driver_run_text(text_handler handler, void* user, const uint16_t* const* texts,
                                   const size_t* lengths, int expected, int64_t count) {
  struct run run = {call_text, NULL,    handler, NULL,     user,  NULL,
                    texts,     lengths, 0,       expected, count, 0};
  return run_on_new_thread(&run);
}

DRIVER_API int64_t driver_run_login(login_handler handler, void* user, const uint16_t* const* texts,
                                    const size_t* lengths, int action, int expected,
                                    int64_t count) {
  struct run run = {call_login, NULL,    NULL,   handler,  user,  NULL,
                    texts,      lengths, action, expected, count, 0};
  return run_on_new_thread(&run);
}
