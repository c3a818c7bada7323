// Small helpers for checking host string arguments.
#pragma once

#include "zemlogin/host_string.h"

namespace ZemLogin {

// A host string is present when it is neither absent nor empty.
inline bool IsPresent(const HostString& text) { return text.has_value() && !text->empty(); }

}  // namespace ZemLogin
