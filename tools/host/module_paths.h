// Where the bridge module was loaded from and the SDK library it will load
// beside itself, for the banner at the prompt.
#pragma once

#include <string>

namespace zemhost {

// The bridge module's full path; empty when the platform cannot say.
std::string BridgePath();
// The SDK library's path beside `bridgePath`; empty when that has no folder.
std::string SdkPathBeside(const std::string& bridgePath);
// Whether `path` (UTF-8) names a regular file.
bool FileExists(const std::string& path);

}  // namespace zemhost
