// Shared helpers of the wrapper tests: a bound wrapper over the SDK test double,
// and host-string shorthands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_abi.h"
#include "sdk_double/sdk_double_client.h"
#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {

// The SDK object's slot numbers (kSendLoginRequest, ...), as the double knows them.
using namespace sdkdouble;

inline HostString H(const char16_t* text) { return std::u16string(text); }
inline const HostString kAbsent = std::nullopt;

// Calls recorded since `mark` (an earlier SdkCalls().size()).
inline std::vector<SdkCall> CallsSince(std::size_t mark) {
  std::vector<SdkCall> calls = SdkCalls();
  calls.erase(calls.begin(),
              calls.begin() + static_cast<std::ptrdiff_t>(std::min(mark, calls.size())));
  return calls;
}

// A wrapper bound to the SDK test double beside the bridge, with the double
// reset before and after. `mark` counts the calls initialisation made.
class BoundWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
    mark = SdkCalls().size();
  }
  // The calls the test itself caused.
  std::vector<SdkCall> Calls() const { return CallsSince(mark); }

  SdkDoubleReset reset;
  LoginWrapper wrapper;
  std::size_t mark = 0;
};

}  // namespace ZemLogin::testing
