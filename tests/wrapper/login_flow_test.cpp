// One password login from the host's call to the host's result event, with the
// SDK's packets crossing the host in both directions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_helpers/event_recorder.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

struct ScriptedServerExchange {
  int repliesSeen = 0;
};

// The SDK's side: a login request produces two packets.
void SendTwoPackets(int, void*) {
  sdkdouble_send_to_server(101, "{\"step\":\"hello\"}");
  sdkdouble_send_to_server(102, "{\"step\":\"credentials\"}");
}

// After both replies the SDK reports the login result.
void AnswerAfterSecondReply(int, void* context) {
  auto* exchange = static_cast<ScriptedServerExchange*>(context);
  if (++exchange->repliesSeen == 2) {
    sdkdouble_send_to_app(
        R"({"op_cmd":"1","login_res":{"errcode":"0","uiaction":"0","uid":"123","vqid":"456",)"
        R"("passport":"alice","context":"UP_Login"}})",
        0);
  }
}

using LoginFlowTest = BoundWrapperTest;

TEST_F(LoginFlowTest, PasswordLoginEndToEnd) {
  ScriptedServerExchange exchange;
  sdkdouble_set_hook(kSendLoginRequest, &SendTwoPackets, nullptr);
  sdkdouble_set_hook(kServerSendToLoginSdk, &AnswerAfterSecondReply, &exchange);

  std::vector<std::pair<std::uint64_t, std::string>> outgoing;
  wrapper.OnSendToServer += [&](std::uint64_t id, const HostString& data) {
    outgoing.emplace_back(id, Show(data));
    wrapper.ServerSendToLoginSdk(id,
                                 HostString(u"reply to " + *data));  // the host's server answers
  };
  EventRecorder recorder(wrapper);

  wrapper.SendLoginRequest(H(u"alice"), H(u"abc"));

  EXPECT_EQ(outgoing, (std::vector<std::pair<std::uint64_t, std::string>>{
                          {101, "{\"step\":\"hello\"}"}, {102, "{\"step\":\"credentials\"}"}}));
  EXPECT_EQ(
      Calls(),
      (std::vector<SdkCall>{
          {kSendLoginRequest, {"alice", "a9993e364706816aba3e25717850c26c9cd0d89d", "UP_Login"}},
          {kServerSendToLoginSdk, {"101", "reply to {\"step\":\"hello\"}"}},
          {kServerSendToLoginSdk, {"102", "reply to {\"step\":\"credentials\"}"}}}));
  EXPECT_EQ(recorder.Take(),
            std::vector<std::string>{"OnLoginSuccess(UP_Login, 0, 456, alice, 123)"});
}

}  // namespace
}  // namespace ZemLogin::testing
