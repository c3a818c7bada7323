/* Whether an exception thrown in one module of a test (the SDK double, the test
 * program) can unwind through the frames of another (the bridge) to a handler
 * there. Plain C, for the C interface test too.
 *
 * A 32-bit MinGW module that links libgcc statically unwinds with its own copy
 * of the DWARF unwinder, which knows that module's frames only, so there such
 * an exception ends the process. The programs built with the shared runtime
 * (libgcc_s_dw2-1.dll, ZEMLOGIN_SHARED_RUNTIME) share one unwinder, and the
 * bridge registers its frames with it as well as with its own. Everywhere else
 * unwinding crosses modules.
 *
 * The tests that need it are compiled in every build, and registered only in
 * the builds where it works: a 32-bit MinGW program linked the static way
 * leaves them to its shared-runtime twin, which runs them. */
#ifndef ZEMLOGIN_TESTS_TEST_HELPERS_CROSS_MODULE_EXCEPTIONS_H
#define ZEMLOGIN_TESTS_TEST_HELPERS_CROSS_MODULE_EXCEPTIONS_H

#if defined(__MINGW32__) && defined(__i386__) && !defined(ZEMLOGIN_SHARED_RUNTIME)
#define ZEMLOGIN_EXCEPTIONS_CROSS_MODULES 0
#else
#define ZEMLOGIN_EXCEPTIONS_CROSS_MODULES 1
#endif

#ifdef __cplusplus
/* TEST and TEST_F for a test whose exceptions cross modules. Where they cannot,
 * the body still compiles, as a test class that is never registered. */
#if ZEMLOGIN_EXCEPTIONS_CROSS_MODULES
#define ZEMLOGIN_CROSS_MODULE_TEST(suite, name) TEST(suite, name)
#define ZEMLOGIN_CROSS_MODULE_TEST_F(fixture, name) TEST_F(fixture, name)
#else
#define ZEMLOGIN_UNREGISTERED_TEST_(base, suite, name)     \
  class suite##_##name##_SharedRuntimeOnly : public base { \
    [[maybe_unused]] void TestBody() override;             \
  };                                                       \
  void suite##_##name##_SharedRuntimeOnly::TestBody()
#define ZEMLOGIN_CROSS_MODULE_TEST(suite, name) \
  ZEMLOGIN_UNREGISTERED_TEST_(::testing::Test, suite, name)
#define ZEMLOGIN_CROSS_MODULE_TEST_F(fixture, name) \
  ZEMLOGIN_UNREGISTERED_TEST_(fixture, fixture, name)
#endif
#endif

#endif /* ZEMLOGIN_TESTS_TEST_HELPERS_CROSS_MODULE_EXCEPTIONS_H */
