// Outside account providers a user can log in with.
#pragma once

#include <cstdint>

namespace ZemLogin {

// Passed unchanged to the SDK; values 6 to 19 have no name and are passed on too.
enum class ThirdLoginType : std::int32_t {
  quonThirdLoginGG = 0,
  quonThirdLoginFB = 1,
  quonThirdLoginTW = 2,
  quonThirdLoginWX = 3,
  quonThirdLoginQQ = 4,
  quonThirdLoginWB = 5,
  quonThridLoginVQ = 20,
};

}  // namespace ZemLogin
