// AuthError and the shared missing-payload error.
#include "zemauth/auth_error.h"

#include <utility>

namespace zemauth {

AuthError::AuthError(std::int32_t code, std::string description)
    : m_code(code), m_description(std::move(description)) {}

AuthError AuthError::Json_Error() {
  // "JSON格式错误" spelled as UTF-8 bytes so the source encoding the compiler
  // assumes cannot change it. A function-local static is initialised exactly once.
  static const AuthError shared(12, "JSON\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x94\x99\xE8\xAF\xAF");
  return shared;
}

}  // namespace zemauth
