// OneTimePassword: the SDK's one-time password record as the core answers it.
#pragma once

#include <cstdint>

#include "support/host_text.h"

namespace ZemLogin {

struct OneTimePassword {
  std::int32_t type = 0;  // the SDK's type number, passed on unchanged
  HostText token;         // present; empty when the record holds no text
};

}  // namespace ZemLogin
