// Where the SDK library is loaded from: beside the bridge's own module.
#pragma once

#include <string>

#include "platform/module_system.h"

namespace ZemLogin {

struct SdkLocation {
  std::u16string path;
  bool besideBridge;  // false: the bare file name, for the system's own search
};

// Finds the folder of the loaded bridge module and names the SDK library in it,
// writing the debug line "[tmv] <path>" when the bridge module was found. When
// it is not found, or its path has no folder, the bare library name stays.
SdkLocation LocateSdkLibrary(platform::ModuleSystem& modules);

}  // namespace ZemLogin
