// Small helpers for checking host string arguments.
#pragma once

#include "support/host_text.h"

namespace ZemLogin {

// A host string is present when it is neither absent nor empty.
inline bool IsPresent(const HostText& text) { return text.has_value() && !text->empty(); }

}  // namespace ZemLogin
