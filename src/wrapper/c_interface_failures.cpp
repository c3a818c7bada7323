// C interface: the calling thread's last failure, which the operations whose
// failures reach the caller record as they return.
#include <exception>
#include <new>

#include "wrapper/c_interface.h"

namespace ZemLogin::cinterface {
namespace {

struct LastFailure {
  std::int32_t kind;
  const char* operation;
  const char* message;
};

// Constants only, so recording never allocates (memory may be what ran out)
// and the thread has nothing to destroy at its exit.
thread_local LastFailure t_lastFailure{ZEMLOGIN_FAILURE_NONE, "", ""};

}  // namespace

void RecordSuccess() noexcept { t_lastFailure = LastFailure{ZEMLOGIN_FAILURE_NONE, "", ""}; }

void RecordFailure(const char* operation) noexcept {
  // The exception's own text stays out: it may carry what the call handled.
  LastFailure failure{ZEMLOGIN_FAILURE_OTHER, operation,
                      "an exception of unknown type ended the call"};
  try {
    throw;
  } catch (const std::bad_alloc&) {
    failure.kind = ZEMLOGIN_FAILURE_OUT_OF_MEMORY;
    failure.message = "memory ran out in the bridge or the SDK";
  } catch (const HostHandlerFailure& handler) {
    failure.kind = ZEMLOGIN_FAILURE_HANDLER;
    failure.message = handler.status() == ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION
                          ? "a handler raised by the call threw a standard exception"
                          : "a handler raised by the call reported a failure";
  } catch (const std::exception&) {
    failure.message = "a standard exception ended the call";
  } catch (...) {
  }
  t_lastFailure = failure;
}

}  // namespace ZemLogin::cinterface

extern "C" std::int32_t ZEMLOGIN_CALL zemlogin_get_last_failure(zemlogin_failure* failure) {
  const ZemLogin::cinterface::LastFailure& last = ZemLogin::cinterface::t_lastFailure;
  if (failure) *failure = zemlogin_failure{last.kind, last.operation, last.message};
  return last.kind;
}
