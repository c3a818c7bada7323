// The diagnostic of an initialisation: what the platform said and what the
// library file is, in facts a host can act on.
#include "wrapper/init_diagnosis.h"

#include <utility>

namespace ZemLogin {
namespace {

// Records why a library load failed and words the outcome of an initialisation. DiagnoseFailedLoad
// takes the platform's error, lets Classify inspect the file and stores the findings in the
// caller's InitOutcome. Summarise only reads such an outcome, so step, problem, path, bareName and
// libraryBits must be set before it is called. Classify and Summarise both measure the library
// against this constant, the bridge's own pointer width fixed at compile time.
constexpr bool kBridgeIs64Bit = sizeof(void*) == 8;

// Copies char by char up to the NUL without decoding, so the text must be ASCII and the pointer
// not null.
std::u16string Widen(const char* ascii) {
  std::u16string text;
  for (; *ascii; ++ascii) text += static_cast<char16_t>(*ascii);
  return text;
}

// Writes libraryBits only for a 32-bit or 64-bit image and otherwise leaves the caller's value.
// Summarise depends on that: 0 together with kOtherBitness means an image for another processor.
LoadProblem Classify(platform::ModuleSystem& modules, const SdkLocation& location,
                     const platform::LoadFailure& failure, std::int32_t& libraryBits) {
  // A bare name was searched for: there is no one file to look at.
  if (!location.besideBridge) return LoadProblem::kNotFound;
  const platform::ImageKind kind = modules.InspectImage(location.path);
  // Set before the switch, so the bitness is also recorded when it matches the bridge and the load
  // failed for another reason.
  if (kind == platform::ImageKind::kLibrary32) libraryBits = 32;
  if (kind == platform::ImageKind::kLibrary64) libraryBits = 64;
  switch (kind) {
    case platform::ImageKind::kMissing:
      return LoadProblem::kNotFound;
    case platform::ImageKind::kNotALibrary:
      return LoadProblem::kNotALibrary;
    case platform::ImageKind::kLibraryOther:
      return LoadProblem::kOtherBitness;
    case platform::ImageKind::kLibrary32:
      // In a 64-bit bridge a 32-bit image is reported as the wrong bitness; in a 32-bit bridge it
      // matches, and the break leads on to the dependency check.
      if (kBridgeIs64Bit) return LoadProblem::kOtherBitness;
      break;
    case platform::ImageKind::kLibrary64:
      if (!kBridgeIs64Bit) return LoadProblem::kOtherBitness;
      break;
    case platform::ImageKind::kUnreadable:
      return LoadProblem::kOther;
  }
  // An image of the bridge's own bitness gets here, so the file's kind does not explain the
  // failure and the saved platform error has to decide.
  return modules.FailedOnDependency(failure, location.path) ? LoadProblem::kDependencyMissing
                                                            : LoadProblem::kOther;
}

// Windows' loader texts keep an insert for the file ("%1 is not a valid Win32
// application."), left open because the text is read without arguments.
std::u16string FillFileInsert(std::u16string text, const std::u16string& path) {
  for (std::size_t at = text.find(u"%1"); at != std::u16string::npos;
       at = text.find(u"%1", at + path.size())) {
    text.replace(at, 2, path);
  }
  return text;
}

}  // namespace

void DiagnoseFailedLoad(platform::ModuleSystem& modules, const SdkLocation& location,
                        InitOutcome& result) {
  // Read first: looking at the file may change the thread's last error.
  const platform::LoadFailure failure = modules.LastLoadFailure();
  result.errorCode = failure.code;
  result.errorText = FillFileInsert(failure.text, location.path);
  result.problem = Classify(modules, location, failure, result.libraryBits);
}

std::u16string DescribeMissingArguments(const HostText& version, const HostText& appId,
                                        const HostText& appKey) {
  std::u16string text;
  const std::pair<const HostText*, const char16_t*> arguments[] = {
      {&version, u"the version"},
      {&appId, u"the application id"},
      {&appKey, u"the application key"}};
  for (const auto& [value, name] : arguments) {
    if (value->has_value() && !(*value)->empty()) continue;
    if (!text.empty()) text += u" and ";
    text += name;
    text += value->has_value() ? u" is empty" : u" is absent";
  }
  return text;
}

std::u16string Summarise(const InitOutcome& result) {
  const std::u16string& path = result.path;
  switch (result.step) {
    case InitStage::kNotRun:
      return u"the wrapper has not been initialised";
    case InitStage::kArgumentMissing:
      return result.missing + u"; nothing was loaded";
    case InitStage::kLibraryNotLoaded:
      switch (result.problem) {
        case LoadProblem::kNotFound:
          return result.bareName
                     ? u"the bridge could not find its own module, and the system's library "
                       u"folders hold no " +
                           path
                     : u"no SDK library at " + path;
        case LoadProblem::kNotALibrary:
          return path + u" is not a library";
        case LoadProblem::kOtherBitness:
          if (result.libraryBits == 0) return path + u" is a library for another processor";
          return path + (kBridgeIs64Bit ? u" is a 32-bit library beside a 64-bit bridge"
                                        : u" is a 64-bit library beside a 32-bit bridge");
        case LoadProblem::kDependencyMissing:
          return path + u" is there, but a library it depends on is missing";
        case LoadProblem::kNone:
        case LoadProblem::kOther:
          break;
      }
      return u"the system could not load " + path;
    case InitStage::kFactoryMissing:
      return path + u" does not export " + Widen("GetIQN_PROXY_ZEMLogin");
    case InitStage::kFactoryReturnedNull:
      return u"the SDK's factory in " + path + u" returned no object";
    case InitStage::kInitReturnedFalse:
      return u"the SDK's Init returned false (the wrapper stays bound)";
    case InitStage::kSucceeded:
      return u"the SDK at " + path + u" was loaded and initialised";
    case InitStage::kRefusedInsideCallback:
      return u"refused: called from inside a callback of the same wrapper, whose binding it "
             u"would tear down";
    case InitStage::kFailedUnexpectedly:
      break;
  }
  const std::u16string during = Widen(result.failedWhile);
  switch (result.failure) {
    case InitFailure::kOutOfMemory:
      return u"memory ran out while " + during;
    case InitFailure::kOther:
      return u"a failure that is not a standard exception ended the initialisation while " +
             during + u"; it reached the caller";
    case InitFailure::kNone:
    case InitFailure::kStandard:
      break;
  }
  return u"a standard exception ended the initialisation while " + during;
}

}  // namespace ZemLogin
