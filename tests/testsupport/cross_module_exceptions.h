/* Whether an exception thrown in one module of a test (the SDK double, the test
 * program) can unwind through the frames of another (the bridge) to a handler
 * there. Plain C, for the C interface test too.
 *
 * A 32-bit MinGW module that links libgcc statically unwinds with its own copy
 * of the DWARF unwinder, which knows that module's frames only, so there such
 * an exception ends the process. The tests built with the shared runtime
 * (libgcc_s_dw2-1.dll) share one unwinder, and the bridge registers its frames
 * with it as well as with its own. Everywhere else unwinding crosses modules. */
#ifndef ZEMLOGIN_TESTS_TESTSUPPORT_CROSS_MODULE_EXCEPTIONS_H
#define ZEMLOGIN_TESTS_TESTSUPPORT_CROSS_MODULE_EXCEPTIONS_H

#if defined(_WIN32) && defined(__i386__)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

static inline int zemlogin_exceptions_cross_modules(void) {
  return GetModuleHandleW(L"libgcc_s_dw2-1.dll") != NULL;
}
#else
static inline int zemlogin_exceptions_cross_modules(void) { return 1; }
#endif

#ifdef __cplusplus
/* Skips a GoogleTest test that needs such an exception where it cannot work. */
#define ZEMLOGIN_SKIP_WITHOUT_CROSS_MODULE_EXCEPTIONS()                                   \
  if (!zemlogin_exceptions_cross_modules())                                               \
  GTEST_SKIP() << "32-bit MinGW modules with static runtimes cannot unwind through each " \
                  "other's frames; the build with the shared runtime runs this"
#endif

#endif /* ZEMLOGIN_TESTS_TESTSUPPORT_CROSS_MODULE_EXCEPTIONS_H */
