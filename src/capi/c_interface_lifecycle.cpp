// C interface: version, lifetime and initialisation of a wrapper.
#include <cstdint>
#include <new>

#include "capi/c_interface.h"
#include "zemlogin/event_table.h"

using ZemLogin::WrapperCore;
using ZemLogin::cinterface::GuardedLifecycle;
using ZemLogin::cinterface::In;
using ZemLogin::cinterface::RunLifecycle;
namespace failure_policy = ZemLogin::failure_policy;

namespace {

// Expands the event table into one setter call per event kind, so a kind added to the table is
// cleared here too. Passing null for both arguments drops the host's user pointer along with its
// handler.
void RemoveEveryHandler(zemlogin_wrapper* wrapper) {
#define ZEMLOGIN_REMOVE_HANDLER(Member, Name, cname, Subscriber, Arguments) \
  zemlogin_set_##cname##_handler(wrapper, nullptr, nullptr);
  ZEMLOGIN_EVENT_TABLE(ZEMLOGIN_REMOVE_HANDLER)
#undef ZEMLOGIN_REMOVE_HANDLER
}

}  // namespace

extern "C" {

// Needs no wrapper. Each out pointer is optional, so a host that wants only the text can pass
// three nulls.
const char* ZEMLOGIN_CALL zemlogin_get_version(std::int32_t* major, std::int32_t* minor,
                                               std::int32_t* patch) {
  if (major) *major = ZEMLOGIN_VERSION_MAJOR;
  if (minor) *minor = ZEMLOGIN_VERSION_MINOR;
  if (patch) *patch = ZEMLOGIN_VERSION_PATCH;
  return ZEMLOGIN_VERSION_TEXT;
}

zemlogin_wrapper* ZEMLOGIN_CALL zemlogin_create(void) {
  // An exception must not cross the C boundary, so a failed allocation or constructor reaches the
  // host as null.
  try {
    return new zemlogin_wrapper();
  } catch (...) {
    return nullptr;
  }
}

// Null is ignored. Otherwise the wrapper is freed, unless the call comes from inside one of its
// own calls; that test has to come before anything is torn down.
void ZEMLOGIN_CALL zemlogin_destroy(zemlogin_wrapper* wrapper) {
  if (!wrapper) return;
  if (wrapper->core.InsideOwnCall()) {
    // Freeing the wrapper under its own call would pull the floor from under
    // it. Refused: the host hears nothing more, and the handle stays allocated.
    ZemLogin::ReportRefusal(wrapper->core.DebugOutput(), "zemlogin_destroy");
    RemoveEveryHandler(wrapper);
    return;
  }
  // Disposal goes through the guarded entry point while the wrapper is still whole; only then is
  // its memory released.
  zemlogin_dispose(wrapper);
  try {
    delete wrapper;
  } catch (...) {
    // The implementation's destructor contains its own failures; nothing leaves here.
  }
}

std::int32_t ZEMLOGIN_CALL zemlogin_init_wrapper(zemlogin_wrapper* wrapper,
                                                 const zemlogin_char16* version,
                                                 size_t versionLength, const zemlogin_char16* appId,
                                                 size_t appIdLength, const zemlogin_char16* appKey,
                                                 size_t appKeyLength, std::int32_t isHome,
                                                 std::int32_t isTestEnv) {
  return RunLifecycle<failure_policy::kInitWrapper>(
      wrapper, "zemlogin_init_wrapper", 0, [&](WrapperCore& core) -> std::int32_t {
        // Decided before the arguments are read: a refusal must not depend on them.
        if (core.RefuseInitialisationInsideOwnCall()) return 0;
        return core.InitWrapper(In(version, versionLength), In(appId, appIdLength),
                                In(appKey, appKeyLength), isHome != 0, isTestEnv != 0);
      });
}

std::int32_t ZEMLOGIN_CALL zemlogin_init_wrapper_ex(
    zemlogin_wrapper* wrapper, const zemlogin_char16* version, size_t versionLength,
    const zemlogin_char16* appId, size_t appIdLength, const zemlogin_char16* appKey,
    size_t appKeyLength, std::int32_t isHome, std::int32_t isTestEnv, std::int32_t isUseWS) {
  return RunLifecycle<failure_policy::kInitWrapper>(
      wrapper, "zemlogin_init_wrapper_ex", 0, [&](WrapperCore& core) -> std::int32_t {
        if (core.RefuseInitialisationInsideOwnCall()) return 0;
        return core.InitWrapperEx(In(version, versionLength), In(appId, appIdLength),
                                  In(appKey, appKeyLength), isHome != 0, isTestEnv != 0,
                                  isUseWS != 0);
      });
}

// Shuts down the core but leaves the wrapper allocated, so the handle still has to go to
// zemlogin_destroy. The lambda's 0 is discarded.
void ZEMLOGIN_CALL zemlogin_dispose(zemlogin_wrapper* wrapper) {
  GuardedLifecycle(wrapper, "zemlogin_dispose", 0, [](WrapperCore& core) {
    core.Dispose();
    return 0;
  });
}

}  // extern "C"

// On success the host owns the three texts in the result. On failure the result stays zeroed, so
// it holds no pointers to free.
extern "C" std::int32_t ZEMLOGIN_CALL zemlogin_get_last_init_result(zemlogin_wrapper* wrapper,
                                                                    zemlogin_init_result* result) {
  if (!result) return ZEMLOGIN_INIT_NOT_RUN;
  *result = zemlogin_init_result{};
  if (!wrapper) return ZEMLOGIN_INIT_NOT_RUN;
  using ZemLogin::cinterface::Out;
  // Built in a local so that a half-copied result never reaches the host.
  zemlogin_init_result filled{};
  try {
    const ZemLogin::InitOutcome last = wrapper->core.LastInitResult();
    filled.step = static_cast<std::int32_t>(last.step);
    filled.problem = static_cast<std::int32_t>(last.problem);
    filled.bareName = last.bareName ? 1 : 0;
    filled.libraryBits = last.libraryBits;
    filled.errorCode = last.errorCode;
    filled.path = Out(last.path, &filled.pathLength);
    filled.errorText = Out(last.errorText, &filled.errorTextLength);
    filled.summary = Out(last.summary, &filled.summaryLength);
  } catch (...) {
    // Copying the result or a text ran out of memory: the frees below clean up.
  }
  // A null text counts as failure, even where the source text was empty. If path was copied but
  // errorText threw, summary is still null too: path is freed, and the host sees zeros instead of
  // a partial result.
  if (!filled.path || !filled.errorText || !filled.summary) {
    zemlogin_string_free(filled.path);
    zemlogin_string_free(filled.errorText);
    zemlogin_string_free(filled.summary);
    return ZEMLOGIN_INIT_NOT_RUN;
  }
  *result = filled;
  return filled.step;
}
