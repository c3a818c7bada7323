// An error value (code and description) and the shared missing-payload error.
#pragma once

#include <cstdint>
#include <string>

namespace zemauth {

class AuthError {
 public:
  AuthError(std::int32_t code, std::string description);

  std::int32_t code() const noexcept { return m_code; }
  // A copy of the description (UTF-8 bytes).
  std::string description() const { return m_description; }

  // A copy of the error records take when their payload is missing: code 12,
  // description "JSON格式错误" in UTF-8. The shared value is built once, on first
  // use, even when several threads get there at the same time.
  static AuthError Json_Error();

 private:
  std::int32_t m_code;
  std::string m_description;
};

}  // namespace zemauth
