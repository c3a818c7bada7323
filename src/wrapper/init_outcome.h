// InitOutcome: what decided the latest initialisation, as the core records it.
// The C interface copies it into zemlogin_init_result; the numbers are that
// interface's, so the copy is value for value.
#pragma once

#include <cstdint>
#include <string>

#include "zemlogin/zemlogin.h"

namespace ZemLogin {

// The step that decided an initialisation.
enum class InitStage : std::int32_t {
  kNotRun = ZEMLOGIN_INIT_NOT_RUN,
  kArgumentMissing = ZEMLOGIN_INIT_ARGUMENT_MISSING,
  kLibraryNotLoaded = ZEMLOGIN_INIT_LIBRARY_NOT_LOADED,
  kFactoryMissing = ZEMLOGIN_INIT_FACTORY_MISSING,
  kFactoryReturnedNull = ZEMLOGIN_INIT_FACTORY_RETURNED_NULL,
  kInitReturnedFalse = ZEMLOGIN_INIT_SDK_INIT_FALSE,
  kSucceeded = ZEMLOGIN_INIT_SUCCEEDED,
  kFailedUnexpectedly = ZEMLOGIN_INIT_FAILED_UNEXPECTEDLY,
  kRefusedInsideCallback = ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK,
};

// Why the SDK library did not load (with kLibraryNotLoaded).
enum class LoadProblem : std::int32_t {
  kNone = ZEMLOGIN_LIBRARY_OK,
  kNotFound = ZEMLOGIN_LIBRARY_NOT_FOUND,
  kNotALibrary = ZEMLOGIN_LIBRARY_NOT_A_LIBRARY,
  kOtherBitness = ZEMLOGIN_LIBRARY_OTHER_BITNESS,
  kDependencyMissing = ZEMLOGIN_LIBRARY_DEPENDENCY_MISSING,
  kOther = ZEMLOGIN_LIBRARY_OTHER,
};

// What ended an initialisation at kFailedUnexpectedly.
enum class InitFailure : std::int32_t {
  kNone,
  kOutOfMemory,  // std::bad_alloc
  kStandard,     // another standard exception: the initialisation answered false
  kOther,        // any other kind: it reached the caller
};

// Holds no secret: the application key is never recorded.
struct InitOutcome {
  InitStage step = InitStage::kNotRun;
  LoadProblem problem = LoadProblem::kNone;
  bool bareName = false;         // the bare library name went to the system's search
  std::int32_t libraryBits = 0;  // 32 or 64 when the load failed on an image of that bitness
  std::u16string path;           // the library path tried; empty before any load
  std::uint32_t errorCode = 0;   // GetLastError of the failing call on Windows; 0 on POSIX
  std::u16string errorText;      // the platform's text for it
  std::u16string missing;        // with kArgumentMissing: which arguments, absent or empty
  std::u16string summary;        // one English sentence saying what happened
  // With kFailedUnexpectedly: the kind of failure, and what the initialisation
  // was doing when it came ("calling the SDK's Init"), an ASCII constant.
  InitFailure failure = InitFailure::kNone;
  const char* failedWhile = "";
};

}  // namespace ZemLogin
