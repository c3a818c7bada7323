// Host strings as the host prints them.
#pragma once

#include <optional>
#include <string>

#include "common/utf16.h"
#include "zemlogin/host_string.h"

namespace zemhost {

// UTF-8 of a host string; nothing for an absent one.
inline std::optional<std::string> Utf8(const ZemLogin::HostString& text) {
  if (!text) return std::nullopt;
  return zemtools::Utf16ToUtf8(*text);
}

}  // namespace zemhost
