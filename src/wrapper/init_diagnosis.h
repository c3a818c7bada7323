// Saying why an initialisation ended as it did.
#pragma once

#include <string>

#include "platform/module_system.h"
#include "support/host_text.h"
#include "wrapper/init_outcome.h"
#include "wrapper/sdk_locator.h"

namespace ZemLogin {

// Right after a failed load of `location`: records the platform's error and
// what the file turned out to be in `result`.
void DiagnoseFailedLoad(platform::ModuleSystem& modules, const SdkLocation& location,
                        InitOutcome& result);

// The initialisation's text arguments that are absent or empty, in words:
// "the version is absent and the application key is empty"; empty when every
// one is present.
std::u16string DescribeMissingArguments(const HostText& version, const HostText& appId,
                                        const HostText& appKey);

// One English sentence for `result` (its step, problem and path).
std::u16string Summarise(const InitOutcome& result);

}  // namespace ZemLogin
