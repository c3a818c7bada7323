// What decided the outcome of the latest InitWrapper/InitWrapperEx: read it
// after a false result to learn why.
#pragma once

#include <cstdint>
#include <string>

#include "zemlogin/zemlogin.h"

namespace ZemLogin {

// The step that decided the outcome.
enum class InitStep : std::int32_t {
  kNotRun = ZEMLOGIN_INIT_NOT_RUN,                          // no initialisation yet
  kArgumentMissing = ZEMLOGIN_INIT_ARGUMENT_MISSING,        // version, app id or key absent or empty
  kLibraryNotLoaded = ZEMLOGIN_INIT_LIBRARY_NOT_LOADED,     // see LibraryProblem
  kFactoryMissing = ZEMLOGIN_INIT_FACTORY_MISSING,          // no GetIQN_PROXY_ZEMLogin export
  kFactoryReturnedNull = ZEMLOGIN_INIT_FACTORY_RETURNED_NULL,
  kInitReturnedFalse = ZEMLOGIN_INIT_SDK_INIT_FALSE,        // the SDK refused Init; still bound
  kSucceeded = ZEMLOGIN_INIT_SUCCEEDED,
  kFailedUnexpectedly = ZEMLOGIN_INIT_FAILED_UNEXPECTEDLY,  // the bridge itself failed (memory)
  kRefusedInsideCallback = ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK,  // called from the wrapper's own callback
};

// Why the SDK library did not load.
enum class LibraryProblem : std::int32_t {
  kNone = ZEMLOGIN_LIBRARY_OK,
  kNotFound = ZEMLOGIN_LIBRARY_NOT_FOUND,                   // no file at the path
  kNotALibrary = ZEMLOGIN_LIBRARY_NOT_A_LIBRARY,            // a file, but no library
  kOtherBitness = ZEMLOGIN_LIBRARY_OTHER_BITNESS,           // 64-bit beside a 32-bit bridge, or the reverse
  kDependencyMissing = ZEMLOGIN_LIBRARY_DEPENDENCY_MISSING,  // the library is there; one it needs is not
  kOther = ZEMLOGIN_LIBRARY_OTHER,                          // see errorCode and errorText
};

struct InitResult {
  InitStep step = InitStep::kNotRun;
  LibraryProblem problem = LibraryProblem::kNone;
  // The bridge's own module was not found, so the bare library name was given
  // to the system's search (path is then that name).
  bool bareName = false;
  // 32 or 64 when the load failed on a library image of that bitness; else 0.
  std::int32_t libraryBits = 0;
  std::u16string path;       // the SDK library path tried; empty before any load
  std::uint32_t errorCode = 0;  // the platform's error of the failing call (0: none, or POSIX)
  std::u16string errorText;  // the platform's text for it
  std::u16string summary;    // one English sentence of the bridge's saying what happened
};

}  // namespace ZemLogin
