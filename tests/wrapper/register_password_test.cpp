// Registration refuses a password the ANSI code page cannot carry exactly, or
// one holding a NUL: the account would otherwise get another password than
// the one its owner typed. Run under each test locale (code page).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_module_system.h"
#include "injected_wrapper.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "testsupport/event_recorder.h"
#include "wrapper/wrapper_core.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// The locale's codeset as the test entry names it; empty when the run names none.
std::string ExpectedCodeset() {
  const char* codeset = std::getenv("ZEMLOGIN_EXPECTED_CODESET");
  return codeset ? codeset : "";
}

TEST(RegisterPasswordTest, APasswordIsRegisteredOnlyWhenItsAnsiBytesCarryItExactly) {
  const std::string codeset = ExpectedCodeset();
  const bool carriesCyrillic = codeset == "UTF-8" || codeset == "GBK";
  struct Row {
    const char* name;
    std::u16string password;
    bool registered;
    const char16_t* reason;  // in the refusal's description
  };
  std::vector<Row> rows = {
      {"ASCII", u"secret", true, nullptr},
      {"a NUL first", std::u16string(u"\0secret", 7), false, u"NUL"},
      {"a NUL inside", std::u16string(u"sec\0ret", 7), false, u"NUL"},
  };
  if (!codeset.empty()) {
    rows.push_back(
        {"Cyrillic", u"\u043F\u0430\u0440\u043E\u043B\u044C", carriesCyrillic, u"code page"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SdkDoubleReset reset;
    InjectedWrapper wrapper(PlatformWithDouble());
    ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
    std::vector<std::pair<HostString, std::int32_t>> failures;
    wrapper.OnRegisterFailed +=
        [&](const HostString& desc, std::int32_t code) { failures.emplace_back(desc, code); };
    wrapper.Register(H(u"13800000001"), H(u"1234"), row.password);
    const std::size_t sent = SdkCallsAt(sdkdouble::kRegister).size();
    if (row.registered) {
      EXPECT_EQ(sent, 1u);
      EXPECT_TRUE(failures.empty());
    } else {
      EXPECT_EQ(sent, 0u) << "nothing may reach the SDK";
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].second, -3);
      ASSERT_TRUE(failures[0].first.has_value());
      EXPECT_NE(failures[0].first->find(row.reason), std::u16string::npos)
          << Show(failures[0].first);
    }
  }
}

TEST(RegisterPasswordTest, LoginsKeepSendingTheDigestOfWhatTheCodePageCarries) {
  SdkDoubleReset reset;
  WrapperCore wrapper(PlatformWithDouble());
  ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  // Existing accounts may have been made this way: the digest of the empty text.
  wrapper.SendLoginRequest(H(u"alice"), std::u16string(u"\0secret", 7));
  const std::vector<SdkCall> calls = SdkCallsAt(sdkdouble::kSendLoginRequest);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[1], "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

}  // namespace
}  // namespace ZemLogin::testing
