// Counts of UTF-16 units that no string can have (a host's garbage, or a
// negative length cast to size_t) are refused by the C interface before the
// end of the text is computed: every entry point that takes a text gives its
// designed empty result and the SDK hears nothing. The refusal is a standard
// exception: the caller's failure record says so, except where the call ends
// standard exceptions quietly (the quiet requests and the initialisations),
// which record none. No debug line either way.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capi/c_interface.h"
#include "fake_module_system.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "test_helpers/event_recorder.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// Every text argument points at this; only its count varies.
const zemlogin_char16 kText[] = u"x";

// One entry point: how many texts it takes, whether it reports a standard
// exception to the caller (else it ends quietly), and a call with the counts
// given that says whether it gave its designed empty result.
struct EntryPoint {
  const char16_t* name;
  int texts;
  bool reports;
  bool (*call)(zemlogin_wrapper* w, const std::size_t* n);
};

// A query's empty result: no string (to be read as empty) and no length.
bool NoText(zemlogin_char16* text, std::size_t length) {
  const bool empty = text == nullptr && length == 0;
  zemlogin_string_free(text);
  return empty;
}

const zemlogin_char16* const t = kText;

const EntryPoint kEntryPoints[] = {
    {u"zemlogin_init_wrapper", 3, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       return zemlogin_init_wrapper(w, t, n[0], t, n[1], t, n[2], 0, 0) == 0;
     }},
    {u"zemlogin_init_wrapper_ex", 3, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       return zemlogin_init_wrapper_ex(w, t, n[0], t, n[1], t, n[2], 0, 0, 1) == 0;
     }},
    {u"zemlogin_server_send_to_login_sdk", 1, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_server_send_to_login_sdk(w, 1, t, n[0]);
       return true;
     }},
    {u"zemlogin_set_current_net_status", 1, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_set_current_net_status(w, 1, 1, t, n[0], 0);
       return true;
     }},
    {u"zemlogin_send_login_request", 2, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_login_request(w, t, n[0], t, n[1]);
       return true;
     }},
    {u"zemlogin_send_login_request_ex", 4, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_login_request_ex(w, t, n[0], t, n[1], t, n[2], t, n[3]);
       return true;
     }},
    {u"zemlogin_send_third_login_request", 2, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_third_login_request(w, 1, t, n[0], t, n[1]);
       return true;
     }},
    {u"zemlogin_send_credit_login_req", 1, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_credit_login_req(w, 1, t, n[0]);
       return true;
     }},
    {u"zemlogin_send_vq_ticket_login_request", 1, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_vq_ticket_login_request(w, 1, t, n[0]);
       return true;
     }},
    {u"zemlogin_send_mobile_login_req", 3, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_mobile_login_req(w, t, n[0], t, n[1], t, n[2]);
       return true;
     }},
    {u"zemlogin_login_by_once_token", 3, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_login_by_once_token(w, 1, t, n[0], t, n[1], t, n[2]);
       return true;
     }},
    {u"zemlogin_login_h5_data", 1, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_login_h5_data(w, t, n[0]);
       return true;
     }},
    {u"zemlogin_register", 3, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_register(w, t, n[0], t, n[1], t, n[2]);
       return true;
     }},
    {u"zemlogin_register_send_sms", 1, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_register_send_sms(w, t, n[0]);
       return true;
     }},
    {u"zemlogin_send_mobile_sms", 1, false,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_send_mobile_sms(w, t, n[0]);
       return true;
     }},
    {u"zemlogin_kick_off", 1, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       zemlogin_kick_off(w, 1, t, n[0]);
       return true;
     }},
    {u"zemlogin_get_web_token_url", 3, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       std::size_t length = 99;
       zemlogin_char16* text = zemlogin_get_web_token_url(w, t, n[0], t, n[1], t, n[2], &length);
       return NoText(text, length);
     }},
    {u"zemlogin_get_union_id", 1, true,
     [](zemlogin_wrapper* w, const std::size_t* n) {
       std::size_t length = 99;
       zemlogin_char16* text = zemlogin_get_union_id(w, 1, t, n[0], &length);
       return NoText(text, length);
     }},
};

TEST(CInterfaceLengthsTest, ACountNoStringCanHaveIsRefusedBeforeTheTextIsRead) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  zemlogin_wrapper handle(modules);
  ASSERT_TRUE(handle.core.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  const int objects = sdkdouble_created_objects();
  const std::size_t maxUnits = std::u16string().max_size();
  struct Count {
    const char* name;
    std::size_t units;
  };
  const Count counts[] = {
      {"SIZE_MAX, a length of -1", SIZE_MAX},
      {"more bytes than the address space", SIZE_MAX / sizeof(zemlogin_char16) + 1},
      {"one above what a string holds", maxUnits + 1},
  };
  for (const Count& count : counts) {
    SCOPED_TRACE(count.name);
    for (const EntryPoint& entry : kEntryPoints) {
      for (int bad = 0; bad < entry.texts; ++bad) {
        SCOPED_TRACE(Show(HostString(entry.name)) + " text " + std::to_string(bad));
        std::vector<std::size_t> lengths(static_cast<std::size_t>(entry.texts), 1);
        lengths[static_cast<std::size_t>(bad)] = count.units;
        const std::size_t calls = SdkCalls().size();
        const std::size_t lines = modules->debugLines.size();
        EXPECT_TRUE(entry.call(&handle, lengths.data())) << "not the designed empty result";
        EXPECT_EQ(SdkCalls().size(), calls) << "the SDK heard of it";
        const std::vector<std::u16string> written(
            modules->debugLines.begin() + static_cast<std::ptrdiff_t>(lines),
            modules->debugLines.end());
        if (entry.reports) {
          zemlogin_failure failure{};
          EXPECT_EQ(zemlogin_get_last_failure(&failure), ZEMLOGIN_FAILURE_OTHER);
          EXPECT_EQ(Show(HostString(entry.name)), failure.operation);
          EXPECT_TRUE(written.empty()) << "the caller hears of it instead of a debug line";
        } else {
          EXPECT_EQ(zemlogin_get_last_failure(nullptr), ZEMLOGIN_FAILURE_NONE)
              << "a quiet call records none, replacing the failure of the call before";
          EXPECT_TRUE(written.empty()) << "nothing is reported";
        }
      }
    }
  }
  EXPECT_EQ(sdkdouble_created_objects(), objects) << "an initialisation went ahead";
  // The wrapper is still bound, and texts of a possible length still pass.
  const std::size_t calls = SdkCalls().size();
  zemlogin_kick_off(&handle, 1, kText, 1);
  EXPECT_EQ(SdkCalls().size(), calls + 1);
}

}  // namespace
}  // namespace ZemLogin::testing
