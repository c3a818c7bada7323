// Saying why an initialisation ended as it did.
#pragma once

#include <string>

#include "platform/module_system.h"
#include "wrapper/init_outcome.h"
#include "wrapper/sdk_locator.h"

namespace ZemLogin {

// Right after a failed load of `location`: records the platform's error and
// what the file turned out to be in `result`.
void DiagnoseFailedLoad(platform::ModuleSystem& modules, const SdkLocation& location,
                        InitOutcome& result);

// One English sentence for `result` (its step, problem and path).
std::u16string Summarise(const InitOutcome& result);

}  // namespace ZemLogin
