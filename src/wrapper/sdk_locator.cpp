// Builds the SDK library's path from the bridge module's folder.
#include "wrapper/sdk_locator.h"

namespace ZemLogin {

SdkLocation LocateSdkLibrary(platform::ModuleSystem& modules) {
  const platform::Conventions& names = modules.Names();
  SdkLocation location{names.sdkLibraryName, false};

  const std::optional<std::u16string> bridgePath = modules.LoadedModulePath(names.bridgeModuleName);
  if (!bridgePath) return location;

  // A separator at index 0 would name the root of a drive-relative path, not
  // the bridge's folder; only a folder of at least one character counts.
  const std::size_t lastSeparator = bridgePath->rfind(names.pathSeparator);
  if (lastSeparator != std::u16string::npos && lastSeparator > 0) {
    location.path = bridgePath->substr(0, lastSeparator + 1) + names.sdkLibraryName;
    location.besideBridge = true;
  }
  modules.WriteDebugLine(u"[tmv] " + location.path);
  return location;
}

}  // namespace ZemLogin
