// Reporting an exception that must not travel further (into the SDK or across
// the C interface).
#pragma once

#include <cstdint>

#include "platform/module_system.h"

namespace ZemLogin {

// A host handler reported failure through its status. Thrown where the handler
// returned, so the failure ends the raise and goes where a C++ exception of a
// subscriber would: to the entry point the host called, which records it, or
// to the sink, which contains it. Deliberately not a standard exception: the
// quiet `catch (const std::exception&)` of the requests must not eat it.
class HostHandlerFailure {
 public:
  explicit HostHandlerFailure(std::int32_t status) : m_status(status) {}
  std::int32_t status() const { return m_status; }

 private:
  std::int32_t m_status;
};

// Throws HostHandlerFailure unless `status` says the handler succeeded.
void CheckHandlerStatus(std::int32_t status);

// Writes one debug line saying that `operation` contained an exception. Call it
// only from inside a catch block. The line names the operation and the kind of
// failure, never the exception's text: it may carry the payload being handled.
void ReportContainedFailure(platform::ModuleSystem& debugOutput, const char* operation) noexcept;

// Whether the exception being handled is a standard one. Call it only from
// inside a catch block.
bool IsStandardException() noexcept;

// Writes one debug line saying that `operation` was refused because it was
// called from inside a callback of the same wrapper.
void ReportRefusal(platform::ModuleSystem& debugOutput, const char* operation) noexcept;

}  // namespace ZemLogin
