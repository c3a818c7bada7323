// What the C interface's entry points share: the handle behind the opaque
// zemlogin_wrapper, the barrier every entry point runs in, and the passage of
// host strings in and out.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "wrapper/contained_failure.h"
#include "wrapper/failure_policy.h"
#include "wrapper/wrapper_core.h"
#include "zemlogin/zemlogin.h"

// The handle a C host holds: the implementation, whose handler slots the
// zemlogin_set_..._handler functions fill.
struct zemlogin_wrapper {
  zemlogin_wrapper() = default;
  // For tests: a handle whose implementation reaches the platform through `modules`.
  explicit zemlogin_wrapper(std::shared_ptr<ZemLogin::platform::ModuleSystem> modules)
      : core(std::move(modules)) {}

  ZemLogin::WrapperCore core;
};

namespace ZemLogin::cinterface {

// Runs `body(core)` for a non-null handle. Nothing leaves it: a failure is
// reported as one debug line naming `operation`, and the entry point returns
// `fallback`, its designed empty result. For disposal, which runs inside the
// host's destructors and so never reports.
template <class Result, class Body>
Result GuardedLifecycle(zemlogin_wrapper* wrapper, const char* operation, Result fallback,
                        Body&& body) noexcept {
  if (!wrapper) return fallback;
  try {
    return body(wrapper->core);
  } catch (...) {
    ReportContainedFailure(wrapper->core.DebugOutput(), operation);
    return fallback;
  }
}

// The calling thread's last failure (zemlogin_get_last_failure): none, or the
// exception being handled as the failure of `operation`, a constant. Call
// RecordFailure only from inside a catch block.
void RecordSuccess() noexcept;
void RecordFailure(const char* operation) noexcept;

// Runs `body(core)` under its row of the failure policy (wrapper/failure_policy.h)
// and records how it ended: none when it ran through (a null handle included)
// or, for a quiet call, ended on a standard exception; else the failure, and the
// entry point returns `fallback`, its designed empty result. Nothing leaves it.
// For the initialisations, which must not run marked as a call of the wrapper.
template <OnFailure policy, class Result, class Body>
Result RunLifecycle(zemlogin_wrapper* wrapper, const char* operation, Result fallback,
                    Body&& body) noexcept {
  static_assert(policy != OnFailure::kContained, "the C interface's entry points record");
  if (!wrapper) {
    RecordSuccess();
    return fallback;
  }
  try {
    Result result = body(wrapper->core);
    RecordSuccess();
    return result;
  } catch (...) {
    if (policy == OnFailure::kQuiet && IsStandardException()) {
      RecordSuccess();
    } else {
      RecordFailure(operation);
    }
    return fallback;
  }
}

// As RunLifecycle, with the body marked as a call of the wrapper, so that its
// handlers cannot tear the wrapper down under the call. For every request,
// query, relay call and sink entry point.
template <OnFailure policy, class Result, class Body>
Result Run(zemlogin_wrapper* wrapper, const char* operation, Result fallback,
           Body&& body) noexcept {
  return RunLifecycle<policy>(wrapper, operation, fallback, [&](WrapperCore& core) -> Result {
    const WrapperCore::CallScope scope(core);
    return body(core);
  });
}

template <OnFailure policy, class Body>
void Run(zemlogin_wrapper* wrapper, const char* operation, Body&& body) noexcept {
  Run<policy>(wrapper, operation, 0, [&](WrapperCore& core) {
    body(core);
    return 0;
  });
}

// A host string handed in: null is absent, anything else `length` units. A
// count above what any string can hold is no text of the host's (a length of
// -1, say): refused before the text's end is computed, as a standard
// exception, so the entry point gives its empty result and records it (a quiet
// one ends there).
inline HostText In(const zemlogin_char16* text, std::size_t length) {
  if (!text) return std::nullopt;
  if (length > std::u16string().max_size()) throw std::length_error("impossible text length");
  return std::u16string(text, length);
}

// A password handed in: the bridge's copy is wiped when it goes out of scope.
class SecretIn {
 public:
  SecretIn(const zemlogin_char16* text, std::size_t length) : m_text(In(text, length)) {}
  ~SecretIn();
  SecretIn(const SecretIn&) = delete;
  SecretIn& operator=(const SecretIn&) = delete;
  const HostText& get() const { return m_text; }

 private:
  HostText m_text;
};

// A host string handed to a handler: null for absent.
inline const zemlogin_char16* Data(const HostText& text) { return text ? text->data() : nullptr; }
inline std::size_t Size(const HostText& text) { return text ? text->size() : 0; }

// A query's result in memory the caller frees with zemlogin_string_free; null
// when it cannot be allocated.
zemlogin_char16* Out(const HostText& text, std::size_t* length) noexcept;

}  // namespace ZemLogin::cinterface
