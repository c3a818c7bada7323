// Debug line for an exception contained at the SDK boundary.
#include "wrapper/contained_failure.h"

#include <exception>
#include <string>

namespace ZemLogin {

void ReportContainedFailure(platform::ModuleSystem& debugOutput, const char* operation) noexcept {
  const char* kind = "an exception of unknown type";
  try {
    throw;
  } catch (const std::exception&) {
    kind = "a standard exception";
  } catch (...) {
  }
  try {
    std::u16string line = u"[ZemLogin] ";
    for (const char* c = operation; *c; ++c) line += static_cast<char16_t>(*c);
    line += u": contained ";
    for (const char* c = kind; *c; ++c) line += static_cast<char16_t>(*c);
    line += u" thrown by a host subscriber";
    debugOutput.WriteDebugLine(line);
  } catch (...) {
    // Out of memory while reporting: nothing more can be done safely.
  }
}

}  // namespace ZemLogin
