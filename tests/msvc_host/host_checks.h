/* What the Microsoft-ABI host's checks share: text helpers without a C
 * runtime, the counted checks, what the recording handlers of every event kind
 * (event_recorders.h) heard, the calls the SDK double received, and the
 * delivery rows. Each host_*.c file covers one topic; host.c runs them in order. */
#ifndef ZEMLOGIN_TESTS_MSVC_HOST_HOST_CHECKS_H
#define ZEMLOGIN_TESTS_MSVC_HOST_HOST_CHECKS_H

#include <stddef.h>
#include <stdint.h>

#include "c_api/event_recorders.h"
#include "sdk_double/sdk_double.h"
#include "zemlogin/zemlogin.h"

/* ---- The little of kernel32 this program needs ---------------------------- */

typedef void* HANDLE;
typedef unsigned long DWORD;
#define STD_OUTPUT_HANDLE ((DWORD)-11)
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* data, DWORD size,
                                              DWORD* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

/* Writes `size` bytes to the standard output. */
void write_out(const char* text, size_t size);

/* A bounded text being built. */
typedef struct text_buffer {
  char data[2000]; /* under a page: no stack probe in any frame */
  size_t length;
} text_buffer;

/* Each handler gets its own context as `user`, and says so when it gets another. */
typedef struct handler_context {
  int kind;
  zemlogin_wrapper* wrapper;
  int32_t result; /* what the handler returns */
} handler_context;

extern handler_context contexts[EV_COUNT];
/* Everything heard since the last take, one "; "-separated entry per event. */
extern text_buffer heard;
extern int heard_count[EV_COUNT];
/* When set, the send-to-server handler answers every packet as the host's server would. */
extern int answer_packets;
extern int checks_run;
extern int checks_failed;

/* A UTF-16 text argument from a literal: pointer and count of units. */
#define U16(literal) (const zemlogin_char16*)(u"" literal), (sizeof(u"" literal) / 2 - 1)

/* The data of the delivery row of that name (delivery_rows.h), and what is heard of it. */
const char* delivery_data(const char* name);
const char* delivery_heard(const char* name);

int text_equal(const char* a, const char* b);
int text_contains(const char* text, const char* part);
void put_text(text_buffer* b, const char* text);
void put_i32(text_buffer* b, int32_t value);
void check(int ok, const char* what, const char* detail);
void check_text(const char* what, const char* found, const char* expected);
const char* take_heard(void);
void install_handlers(zemlogin_wrapper* w);
const char* calls_since(int mark);
void send_two_packets(int slot, void* context);
void answer_after_second_reply(int slot, void* context);
void check_query(const char* what, zemlogin_char16* result, size_t length, const char* expected);
void check_init_result(zemlogin_wrapper* w, int32_t step, const char* what);

/* ---- The checks, by topic ---------------------------------------------------- */

void host_version_and_null_wrapper(void);
zemlogin_wrapper* host_create_and_initialise(void);
void host_request_then_dispose(zemlogin_wrapper* w);
void host_initialise_again_and_destroy(zemlogin_wrapper* w);
void host_connection_state(zemlogin_wrapper* w);
void host_deliveries(zemlogin_wrapper* w);
void host_handler_failures(zemlogin_wrapper* w);
void host_password_login(zemlogin_wrapper* w);
void host_relay_and_sink_entry_points(zemlogin_wrapper* w);
void host_other_requests(zemlogin_wrapper* w);
void host_queries(zemlogin_wrapper* w);

#endif /* ZEMLOGIN_TESTS_MSVC_HOST_HOST_CHECKS_H */
