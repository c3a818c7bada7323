// Control interface of the SDK test double (libquonzem.so / quonzem.dll).
//
// The double is a real SDK library: it exports GetIQN_PROXY_ZEMLogin, and its
// object's virtual table is laid out by explicit slot number, independently of
// the bridge's own declaration. Tests link against it to script its answers,
// read back every call exactly as received, and drive the sink the bridge
// installed. Everything here is thread-safe.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(SDKDOUBLE_BUILDING)
#define SDKDOUBLE_API __declspec(dllexport)
#else
#define SDKDOUBLE_API __declspec(dllimport)
#endif
#else
#define SDKDOUBLE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Forgets every recorded call, scripted answer and hook, and every sink. Objects
// already handed out stay valid and still count as live until released.
SDKDOUBLE_API void sdkdouble_reset(void);

// ---- Factory and objects ----
// The factory returns null while this is set.
SDKDOUBLE_API void sdkdouble_set_factory_null(int on);
// Release fails while this is set: 1 throws a std::runtime_error, 2 an int.
// Either way the object survives its failed Release, its sink still installed.
SDKDOUBLE_API void sdkdouble_set_release_fails(int mode);
// Objects created by the factory and not yet released.
SDKDOUBLE_API int sdkdouble_live_objects(void);
// Objects created by the factory since the last reset.
SDKDOUBLE_API int sdkdouble_created_objects(void);

// ---- Recorded calls ----
// Each call is recorded with its slot number and its arguments as text:
//   texts: their bytes up to the NUL, or the marker "<null>" for a null pointer
//   integers: decimal; bools: "true"/"false"
//   ThirdLoginOption*: six arguments, one per text pointer ("<null>" for a null record: one)
//   the sink of SetCallBack: "sink"; the buffer of GetOnceLoginToken: "buffer"
SDKDOUBLE_API int sdkdouble_call_count(void);
SDKDOUBLE_API int sdkdouble_call_slot(int call);
SDKDOUBLE_API int sdkdouble_call_arg_count(int call);
// The bytes of one argument; *size receives their number. Valid until the next reset.
SDKDOUBLE_API const char* sdkdouble_call_arg(int call, int arg, size_t* size);

// ---- Scripted answers ----
SDKDOUBLE_API void sdkdouble_set_init_result(int ok);  // Init; default true
SDKDOUBLE_API void sdkdouble_set_h5_result(int ok);    // LoginH5Data; default true
// The text returned by the query at `slot` (45, 52, 53, 54, 55, 59); default "".
SDKDOUBLE_API void sdkdouble_set_text_result(int slot, const char* text);
// GetCred: a record while `present`, else null; default null.
SDKDOUBLE_API void sdkdouble_set_cred_present(int present);
// GetOTP: a record with this type and token while `present`, else null; default null.
SDKDOUBLE_API void sdkdouble_set_otp(int present, int32_t type, const char* token);
// GetOTP: a record whose token field holds exactly `size` bytes of `bytes` (at
// most the field's 8196, NULs included) and zeros after them; a token filling the
// field has no NUL. Bytes 'X' follow the record, so reading past it shows.
SDKDOUBLE_API void sdkdouble_set_otp_bytes(int32_t type, const char* bytes, size_t size);
// GetOnceLoginToken: writes min(size, capacity) bytes of `bytes` and returns `count`.
SDKDOUBLE_API void sdkdouble_set_once_token(int32_t count, const char* bytes, size_t size);

// ---- Threads of the SDK's own ----
// From each later Init until that object's Release, `threads` threads started
// by the double call the object's sink in a loop: each round a SendToApp of
// `notification`, then a CallbackLog of `log_line` (a null text skips that
// call). Both texts are copied at Init. 0 threads (the default) starts none.
// Release stops and joins them before it returns; a reset stops and joins those
// of every live object.
SDKDOUBLE_API void sdkdouble_set_native_threads(int threads, const char* notification,
                                                const char* log_line);
// The sink calls of slot `sink_slot` (0 SendToApp, 3 CallbackLog) that those
// threads completed since the last reset.
SDKDOUBLE_API int64_t sdkdouble_native_sink_calls(int sink_slot);

// Called (on the calling thread, after the call is recorded and before it
// returns) whenever the bridge calls `slot`; null removes the hook.
typedef void (*sdkdouble_hook)(int slot, void* context);
SDKDOUBLE_API void sdkdouble_set_hook(int slot, sdkdouble_hook hook, void* context);

// What the calls of `slot` throw, from inside the double, once they are
// recorded and their hook has run: an SDK that fails. The standard exception's
// text holds "SECRET", which no message of the bridge may repeat.
#define SDKDOUBLE_THROW_NOTHING 0
#define SDKDOUBLE_THROW_RUNTIME_ERROR 1 /* std::runtime_error */
#define SDKDOUBLE_THROW_BAD_ALLOC 2     /* std::bad_alloc */
#define SDKDOUBLE_THROW_INT 3           /* an int: not a standard exception */
SDKDOUBLE_API void sdkdouble_set_throw(int slot, int what);

// ---- Driving the sink installed by the latest SetCallBack ----
// The sink driven is the one most recently installed on the newest object not
// yet released (older live objects take over once it is released). The call
// runs on the calling thread without the double's lock held; Release waits for
// such calls made on other threads, and never calls the sink after it returns.
// Each returns 0 when no sink is installed, else 1 after the sink returned.
SDKDOUBLE_API int sdkdouble_send_to_app(const char* data, uint32_t length);
SDKDOUBLE_API int sdkdouble_send_to_server(uint64_t request_id, const char* data);
SDKDOUBLE_API int sdkdouble_refresh_token(uint64_t uid, const char* token, uint32_t length);
SDKDOUBLE_API int sdkdouble_callback_log(const char* data, uint32_t length);
// Calls the CallbackLog of the sink of every live object in turn, oldest first;
// returns how many sinks were called.
SDKDOUBLE_API int sdkdouble_callback_log_every_sink(const char* data, uint32_t length);
// The sink the calls above drive, or null, for a caller that calls it itself
// without the double's bookkeeping around each call (the .NET benchmark). It
// stays valid until its object is released; Release does not wait for such calls.
SDKDOUBLE_API void* sdkdouble_sink(void);

// ---- Threads of the double's own, as the real SDK calls back on its threads ----
// Starts `threads` native threads that call sdkdouble_callback_log_every_sink
// with `line` over and over, until sdkdouble_stop_sink_threads or for at most
// 60 seconds. Threads still running from an earlier start are stopped first.
SDKDOUBLE_API void sdkdouble_start_sink_threads(int threads, const char* line);
// Stops and joins the threads; returns the sink calls they made since their start.
SDKDOUBLE_API long long sdkdouble_stop_sink_threads(void);

#ifdef __cplusplus
}
#endif
