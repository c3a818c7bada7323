/// @file
/// @brief ZemLogin::InitResult: what decided the outcome of the latest
/// LoginWrapper::InitWrapper or LoginWrapper::InitWrapperEx. Read it after a
/// false result to learn why.
#pragma once

#include <cstdint>
#include <string>

#include "zemlogin/zemlogin.h"

namespace ZemLogin {

/// The step that decided the outcome of an initialisation (the values of
/// `ZEMLOGIN_INIT_*` in zemlogin.h).
enum class InitStep : std::int32_t {
  kNotRun = ZEMLOGIN_INIT_NOT_RUN,                    ///< no initialisation yet
  kArgumentMissing = ZEMLOGIN_INIT_ARGUMENT_MISSING,  ///< version, app id or key absent or empty;
                                                      ///< nothing was loaded
  kLibraryNotLoaded =
      ZEMLOGIN_INIT_LIBRARY_NOT_LOADED,  ///< the SDK library did not load: see InitResult::problem
  kFactoryMissing =
      ZEMLOGIN_INIT_FACTORY_MISSING,  ///< the library lacks the export GetIQN_PROXY_ZEMLogin
  kFactoryReturnedNull =
      ZEMLOGIN_INIT_FACTORY_RETURNED_NULL,  ///< the SDK's factory returned no object
  kInitReturnedFalse =
      ZEMLOGIN_INIT_SDK_INIT_FALSE,      ///< the SDK refused Init; the wrapper stays bound
  kSucceeded = ZEMLOGIN_INIT_SUCCEEDED,  ///< Init returned true
  kFailedUnexpectedly =
      ZEMLOGIN_INIT_FAILED_UNEXPECTEDLY,  ///< an exception ended it; the summary names the step
  kRefusedInsideCallback =
      ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK,  ///< called from inside one of the wrapper's own
                                              ///< events, and refused
};

/// Why the SDK library did not load (with InitStep::kLibraryNotLoaded; the
/// values of `ZEMLOGIN_LIBRARY_*` in zemlogin.h).
enum class LibraryProblem : std::int32_t {
  kNone = ZEMLOGIN_LIBRARY_OK,                    ///< the library loaded, or no load was tried
  kNotFound = ZEMLOGIN_LIBRARY_NOT_FOUND,         ///< no file at the path
  kNotALibrary = ZEMLOGIN_LIBRARY_NOT_A_LIBRARY,  ///< a file, but no library
  kOtherBitness =
      ZEMLOGIN_LIBRARY_OTHER_BITNESS,  ///< 64-bit beside a 32-bit bridge, or the reverse
  kDependencyMissing =
      ZEMLOGIN_LIBRARY_DEPENDENCY_MISSING,  ///< the library is there; one it needs is not
  kOther = ZEMLOGIN_LIBRARY_OTHER,          ///< anything else: see InitResult::errorCode and
                                            ///< InitResult::errorText
};

/// What decided the latest initialisation, as LoginWrapper::LastInitResult
/// returns it. It holds no secret: the application key never appears in it.
struct InitResult {
  InitStep step = InitStep::kNotRun;               ///< the step that decided the outcome
  LibraryProblem problem = LibraryProblem::kNone;  ///< why the library did not load, if it did not
  /// The bridge's own module was not found, so the bare library name was given
  /// to the system's search (path is then that name).
  bool bareName = false;
  /// 32 or 64 when the load failed on a library image of that bitness; else 0.
  std::int32_t libraryBits = 0;
  std::u16string path;          ///< the SDK library path tried; empty before any load
  std::uint32_t errorCode = 0;  ///< the platform's error of the failing call: GetLastError on
                                ///< Windows; 0 for none, and on POSIX
  std::u16string errorText;     ///< the platform's text for it (FormatMessageW, dlerror)
  std::u16string summary;       ///< one English sentence of the bridge's own saying what happened
};

}  // namespace ZemLogin
