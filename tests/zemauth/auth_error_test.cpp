// The error value and the shared missing-payload error.
#include "zemauth/auth_error.h"

#include <gtest/gtest.h>

namespace {

TEST(AuthError, HoldsCodeAndDescription) {
  const zemauth::AuthError error(-2, "late");
  EXPECT_EQ(error.code(), -2);
  EXPECT_EQ(error.description(), "late");
}

// The expected text is "JSON" followed by four Chinese characters of three UTF-8 bytes each,
// written as escapes so the comparison does not depend on the source file's encoding.
TEST(AuthError, MissingPayloadErrorIsCode12WithUtf8Description) {
  const zemauth::AuthError error = zemauth::AuthError::Json_Error();
  EXPECT_EQ(error.code(), 12);
  // "JSON格式错误"
  EXPECT_EQ(error.description(), "JSON\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x94\x99\xE8\xAF\xAF");
}

}  // namespace
