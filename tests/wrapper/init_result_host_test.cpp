// The initialisation diagnostic as a host reads it through the C++ API.
#include <gtest/gtest.h>

#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// Takes one wrapper through a successful, a refused and an incomplete initialisation and reads
// LastInitResult after each. The reading must describe the latest attempt alone, with nothing left
// from the one before. The local result is a copy, so it is fetched again after a later call.
TEST(InitResultHostTest, EachInitialisationReplacesTheResultOfTheLastOne) {
  SdkDoubleReset reset;
  LoginWrapper wrapper;
  EXPECT_EQ(wrapper.LastInitResult().step, InitStep::kNotRun);

  ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  InitResult result = wrapper.LastInitResult();
  EXPECT_EQ(result.step, InitStep::kSucceeded);
#if defined(_WIN32)
  const std::u16string sdkName = u"quonzem.dll";
#else
  const std::u16string sdkName = u"libquonzem.so";
#endif
  // Stops the test on a shorter path, where the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(result.path.size(), sdkName.size());
  EXPECT_EQ(result.path.substr(result.path.size() - sdkName.size()), sdkName);
  EXPECT_FALSE(result.summary.empty());

  sdkdouble_set_init_result(0);
  EXPECT_FALSE(wrapper.InitWrapperEx(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false, true));
  EXPECT_EQ(wrapper.LastInitResult().step, InitStep::kInitReturnedFalse);

  EXPECT_FALSE(wrapper.InitWrapper(kAbsent, H(u"appid"), H(u"appkey"), false, false));
  result = wrapper.LastInitResult();
  EXPECT_EQ(result.step, InitStep::kArgumentMissing);
  // The first success left a path, so an empty one shows the reset.
  EXPECT_TRUE(result.path.empty());
  EXPECT_EQ(result.errorCode, 0u);
}

}  // namespace
}  // namespace ZemLogin::testing
