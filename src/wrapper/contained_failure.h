// Reporting an exception that must not travel further (into the SDK).
#pragma once

#include "platform/module_system.h"

namespace ZemLogin {

// Writes one debug line saying that `operation` contained an exception. Call it
// only from inside a catch block. The line names the operation and the kind of
// exception, never the exception's text: it may carry the payload being handled.
void ReportContainedFailure(platform::ModuleSystem& debugOutput, const char* operation) noexcept;

}  // namespace ZemLogin
