// Notification dispatch: which event the host hears of each SDK notification,
// for every row of tests/deliveries/deliveries.txt on the channels this suite
// drives. Runs in a locale whose ANSI code page holds the test's non-ASCII letters.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "delivery_rows.h"
#include "sdk_double/sdk_double.h"
#include "test_helpers/event_recorder.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// The rows of the notification and log channels, whose texts go as they are written.
std::vector<DeliveryRow> DispatchRows() {
  std::vector<DeliveryRow> rows;
  for (DeliveryRow& row : ReadDeliveryRows(ZEMLOGIN_DELIVERIES_FILE)) {
    const bool driven = row.channel == "notification" || row.channel == "host-notification" ||
                        row.channel == "log" || row.channel == "host-log";
    if ((driven && !row.ansi) || !row.fault.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// Delivers the row's text on its channel.
void Deliver(LoginWrapper& wrapper, const DeliveryRow& row) {
  const char* data = row.data ? row.data->c_str() : nullptr;
  const auto number = static_cast<std::uint32_t>(row.number);
  if (row.channel == "notification") {
    EXPECT_EQ(sdkdouble_send_to_app(data, number), 1);
  } else if (row.channel == "host-notification") {
    wrapper.LoginSdkSendToApp(data, number);
  } else if (row.channel == "log") {
    EXPECT_EQ(sdkdouble_callback_log(data, number), 1);
  } else {
    wrapper.OnSDKLogCallback(data, number);
  }
}

class DispatchTest : public BoundWrapperTest, public ::testing::WithParamInterface<DeliveryRow> {};

TEST_P(DispatchTest, RaisesWhatTheRowSays) {
  const DeliveryRow& row = GetParam();
  ASSERT_EQ(row.fault, "");
  EventRecorder recorder(wrapper);
  Deliver(wrapper, row);
  const std::vector<std::string> heard = recorder.Take();
  const std::vector<std::string>& expected = ExpectedLines(row);
  ASSERT_EQ(heard.size(), expected.size()) << ::testing::PrintToString(heard);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_TRUE(LineMatches(heard[i].c_str(), expected[i].c_str()))
        << "heard " << heard[i] << "\nexpected " << expected[i];
    if (row.lacks) {
      EXPECT_EQ(heard[i].find(*row.lacks), std::string::npos) << heard[i];
    }
  }
}

TEST_P(DispatchTest, IsHandledQuietlyWithoutSubscribers) {
  ASSERT_EQ(GetParam().fault, "");
  Deliver(wrapper, GetParam());
}

// googletest names: the row's name with every other character than a letter or
// a digit as '_', after its place in the file.
std::string RowName(const ::testing::TestParamInfo<DeliveryRow>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char c : info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Deliveries, DispatchTest, ::testing::ValuesIn(DispatchRows()), RowName);

TEST(DispatchRowsTest, EveryRowOfTheFileIsReadable) {
  const std::vector<DeliveryRow> rows = ReadDeliveryRows(ZEMLOGIN_DELIVERIES_FILE);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().fault, "");
  EXPECT_GT(rows.size(), 40u);
}

using SubscriberFailureTest = BoundWrapperTest;

TEST_F(SubscriberFailureTest, ASubscribersExceptionLeavesOnlyTheHostsOwnCall) {
  wrapper.OnSDKLogMsg += [](const HostString&) { throw std::runtime_error("log subscriber"); };
  wrapper.OnJumpUrl += [](const HostString&, const HostString&) { throw 1; };
  const std::string dropped = R"({"op_cmd":"1","json_ver":"1","login_res":{"errcode":5}})";
  const std::string jump =
      R"({"op_cmd":"1","json_ver":"1","login_res":{"uiaction":"6","context":"c","description":"u"}})";
  // Raised by the SDK, it goes no further than the sink.
  EXPECT_EQ(sdkdouble_send_to_app(dropped.c_str(), 0), 1);
  EXPECT_EQ(sdkdouble_send_to_app(jump.c_str(), 0), 1);
  // Raised by the host's own call, it leaves that call unchanged.
  EXPECT_THROW(wrapper.LoginSdkSendToApp(dropped.c_str(), 0), std::runtime_error);
  EXPECT_THROW(wrapper.LoginSdkSendToApp(jump.c_str(), 0), int);
}

}  // namespace
}  // namespace ZemLogin::testing
