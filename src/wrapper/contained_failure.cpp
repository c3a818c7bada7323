// Debug line for a failure contained at the SDK boundary or the C interface.
#include "wrapper/contained_failure.h"

#include <exception>
#include <string>

#include "zemlogin/zemlogin.h"

namespace ZemLogin {

// Turns a failing handler status into an exception, and turns an exception already caught into one
// debug line. CheckHandlerStatus does the first; the reporting side rethrows with a bare `throw;`
// to learn the type of what the caller's catch block holds, then leaves the wording to WriteLine.
// That rethrow needs an exception being handled: with none, std::terminate ends the process.
void CheckHandlerStatus(std::int32_t status) {
  if (status != ZEMLOGIN_HANDLED) throw HostHandlerFailure(status);
}

bool IsStandardException() noexcept {
  try {
    throw;
  } catch (const std::exception&) {
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

// "[ZemLogin] <operation>: <what><detail>", in ASCII.
void WriteLine(platform::ModuleSystem& debugOutput, const char* operation, const char* what,
               const char* detail = "") noexcept {
  // Growing the string can throw, and an exception leaving this noexcept function would end the
  // process.
  try {
    std::u16string line = u"[ZemLogin] ";
    for (const char* c = operation; *c; ++c) line += static_cast<char16_t>(*c);
    line += u": ";
    for (const char* c = what; *c; ++c) line += static_cast<char16_t>(*c);
    for (const char* c = detail; *c; ++c) line += static_cast<char16_t>(*c);
    debugOutput.WriteDebugLine(line);
  } catch (...) {
    // Out of memory while reporting: nothing more can be done safely.
  }
}

}  // namespace

void ReportRefusal(platform::ModuleSystem& debugOutput, const char* operation) noexcept {
  WriteLine(debugOutput, operation, "refused inside a callback of the same wrapper");
}

void ReportContainedFailure(platform::ModuleSystem& debugOutput, const char* operation) noexcept {
  const char* kind = "an exception of unknown type";
  try {
    // HostHandlerFailure does not derive from std::exception, so it needs its own clause; without
    // it, a handler's failure would be reported as an unknown type.
    throw;
  } catch (const HostHandlerFailure& failure) {
    kind = failure.status() == ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION
               ? "a standard exception thrown by a host subscriber"
               : "a failure reported by a host handler";
  } catch (const std::exception&) {
    kind = "a standard exception";
  } catch (...) {
  }
  WriteLine(debugOutput, operation, "contained ", kind);
}

}  // namespace ZemLogin
