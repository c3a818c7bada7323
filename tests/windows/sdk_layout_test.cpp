// ThirdLoginOption crosses the SDK boundary by pointer: six text pointers back
// to back, 24 bytes in the SDK's 32-bit build and 48 in a 64-bit one.
#include "sdk/login_proxy.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

#if defined(__i386__)
constexpr std::size_t kOptionSize = 24;
#else
constexpr std::size_t kOptionSize = 48;
#endif

TEST(SdkLayoutTest, ThirdLoginOptionIsSixPointersBackToBack) {
  EXPECT_EQ(sizeof(ThirdLoginOption), kOptionSize);
  const ThirdLoginOption option{};
  const auto* base = reinterpret_cast<const unsigned char*>(&option);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&option.text[i]) - base,
              static_cast<std::ptrdiff_t>(i * kOptionSize / 6));
  }
}

}  // namespace
