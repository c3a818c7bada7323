// Debug lines go to the debugger through OutputDebugStringW.
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace ZemLogin::platform {

void WriteDebugLine(const std::u16string& line) { OutputDebugStringW(win32::Wide(line)); }

}  // namespace ZemLogin::platform
