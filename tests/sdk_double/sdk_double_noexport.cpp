// A library under the SDK's file name that lacks the factory export, for the
// bridge's "export missing" path. Its one export keeps it a well-formed library.
#if defined(_WIN32)
#define NOEXPORT_API __declspec(dllexport)
#else
#define NOEXPORT_API __attribute__((visibility("default")))
#endif

extern "C" NOEXPORT_API int sdkdouble_noexport_marker(void) { return 1; }
