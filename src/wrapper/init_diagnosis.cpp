// The diagnostic of an initialisation: what the platform said and what the
// library file is, in facts a host can act on.
#include "wrapper/init_diagnosis.h"

namespace ZemLogin {
namespace {

constexpr bool kBridgeIs64Bit = sizeof(void*) == 8;

std::u16string Widen(const char* ascii) {
  std::u16string text;
  for (; *ascii; ++ascii) text += static_cast<char16_t>(*ascii);
  return text;
}

LibraryProblem Classify(platform::ModuleSystem& modules, const SdkLocation& location,
                        const platform::LoadFailure& failure, std::int32_t& libraryBits) {
  // A bare name was searched for: there is no one file to look at.
  if (!location.besideBridge) return LibraryProblem::kNotFound;
  const platform::ImageKind kind = modules.InspectImage(location.path);
  if (kind == platform::ImageKind::kLibrary32) libraryBits = 32;
  if (kind == platform::ImageKind::kLibrary64) libraryBits = 64;
  switch (kind) {
    case platform::ImageKind::kMissing:
      return LibraryProblem::kNotFound;
    case platform::ImageKind::kNotALibrary:
      return LibraryProblem::kNotALibrary;
    case platform::ImageKind::kLibraryOther:
      return LibraryProblem::kOtherBitness;
    case platform::ImageKind::kLibrary32:
      if (kBridgeIs64Bit) return LibraryProblem::kOtherBitness;
      break;
    case platform::ImageKind::kLibrary64:
      if (!kBridgeIs64Bit) return LibraryProblem::kOtherBitness;
      break;
    case platform::ImageKind::kUnreadable:
      return LibraryProblem::kOther;
  }
  return modules.FailedOnDependency(failure, location.path) ? LibraryProblem::kDependencyMissing
                                                            : LibraryProblem::kOther;
}

}  // namespace

void DiagnoseFailedLoad(platform::ModuleSystem& modules, const SdkLocation& location,
                        InitResult& result) {
  // Read first: looking at the file may change the thread's last error.
  const platform::LoadFailure failure = modules.LastLoadFailure();
  result.errorCode = failure.code;
  result.errorText = failure.text;
  result.problem = Classify(modules, location, failure, result.libraryBits);
}

std::u16string Summarise(const InitResult& result) {
  const std::u16string& path = result.path;
  switch (result.step) {
    case InitStep::kNotRun:
      return u"the wrapper has not been initialised";
    case InitStep::kArgumentMissing:
      return u"the version, application id or application key is absent or empty; nothing was "
             u"loaded";
    case InitStep::kLibraryNotLoaded:
      switch (result.problem) {
        case LibraryProblem::kNotFound:
          return result.bareName
                     ? u"the bridge could not find its own module, and the system's library "
                       u"folders hold no " +
                           path
                     : u"no SDK library at " + path;
        case LibraryProblem::kNotALibrary:
          return path + u" is not a library";
        case LibraryProblem::kOtherBitness:
          if (result.libraryBits == 0) return path + u" is a library for another processor";
          return path + (kBridgeIs64Bit ? u" is a 32-bit library beside a 64-bit bridge"
                                        : u" is a 64-bit library beside a 32-bit bridge");
        case LibraryProblem::kDependencyMissing:
          return path + u" is there, but a library it depends on is missing";
        case LibraryProblem::kNone:
        case LibraryProblem::kOther:
          break;
      }
      return u"the system could not load " + path;
    case InitStep::kFactoryMissing:
      return path + u" does not export " + Widen("GetIQN_PROXY_ZEMLogin");
    case InitStep::kFactoryReturnedNull:
      return u"the SDK's factory in " + path + u" returned no object";
    case InitStep::kInitReturnedFalse:
      return u"the SDK's Init returned false (the wrapper stays bound)";
    case InitStep::kSucceeded:
      return u"the SDK at " + path + u" was loaded and initialised";
    case InitStep::kRefusedInsideCallback:
      return u"refused: called from inside a callback of the same wrapper, whose binding it "
             u"would tear down";
    case InitStep::kFailedUnexpectedly:
      break;
  }
  return u"the bridge failed while initialising (out of memory)";
}

}  // namespace ZemLogin
