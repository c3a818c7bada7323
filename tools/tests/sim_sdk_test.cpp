// Tests of the simulated SDK through its ILoginProxy interface and a recording sink.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json_line.h"
#include "sim_sdk/sim_login_proxy.h"

namespace {

using namespace std::chrono_literals;

// Keeps everything the SDK calls back with in three lists that share one mutex, so a callback and
// the test body may run on different threads. Lists only grow, so an index names the same entry
// for the whole test.
class RecordingSink final : public ILoginProxyCallBack {
 public:
  void SendToApp(const char* data, std::uint32_t) override { Push(notes_, data); }
  void SendToServer(std::uint64_t id, const char* data) override {
    std::lock_guard<std::mutex> g(lock_);
    // The id is stored beside the text because a test must hand the same id back to have its reply
    // matched to the request.
    packets_.emplace_back(id, data);
  }
  void RefreshTokenCallback(std::uint64_t, const char*, std::uint32_t) override {}
  void CallbackLog(const char* data, std::uint32_t) override { Push(logs_, data); }

  // The notification number `index`, parsed. A notification that never comes
  // fails the test after a bound far beyond any real delay, instead of holding
  // the run until the runner's own time-out.
  Json::Value Note(size_t index) {
    // A unique_lock rather than a lock_guard, because the wait has to release the mutex for Push
    // to add the awaited entry.
    std::unique_lock<std::mutex> g(lock_);
    Json::Value v;
    // The predicate is tested before sleeping, so a notification that came earlier returns at
    // once. It is tested again on each wake, so a wake caused by a log line is harmless. Index 0
    // needs a size of at least 1.
    if (!changed_.wait_for(g, kNoteBound, [&] { return notes_.size() > index; })) {
      ADD_FAILURE() << "notification " << index << " never arrived";
      return v;
    }
    EXPECT_TRUE(zemtools::ParseStrictJson(notes_[index], v)) << notes_[index];
    return v;
  }
  size_t NoteCount() {
    std::lock_guard<std::mutex> g(lock_);
    return notes_.size();
  }
  size_t PacketCount() {
    std::lock_guard<std::mutex> g(lock_);
    return packets_.size();
  }
  // Does not wait, unlike Note: the packet must have been recorded by the time the Send call
  // returns.
  std::pair<std::uint64_t, Json::Value> Packet(size_t index) {
    std::lock_guard<std::mutex> g(lock_);
    Json::Value v;
    EXPECT_LT(index, packets_.size());
    // EXPECT_LT records the failure but lets execution go on, so this return is what prevents
    // reading past the end. The caller then gets id 0 and a null value.
    if (index >= packets_.size()) return {0, v};
    EXPECT_TRUE(zemtools::ParseStrictJson(packets_[index].second, v));
    return {packets_[index].first, v};
  }
  std::vector<std::string> Logs() {
    std::lock_guard<std::mutex> g(lock_);
    // Returns a copy, so callers can loop over it without the lock while further lines are added.
    return logs_;
  }

 private:
  void Push(std::vector<std::string>& to, const char* data) {
    {
      std::lock_guard<std::mutex> g(lock_);
      // Building a std::string from a null pointer is undefined, so null is stored as empty text
      // and still counts as an entry.
      to.emplace_back(data ? data : "");
    }
    // Notified after the inner scope has released the mutex, so a woken waiter does not block on
    // it straight away.
    changed_.notify_all();
  }
  static constexpr std::chrono::seconds kNoteBound{20};
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> notes_;
  std::vector<std::string> logs_;
  std::vector<std::pair<std::uint64_t, std::string>> packets_;
};

// Owns one SDK object as the bridge would: ended only through Release.
struct SdkFixture {
  // The default of 60 s is longer than the sink's 20 s bound, so a lost reply shows up as a
  // missing notification and not as a time-out notice.
  explicit SdkFixture(std::chrono::milliseconds timeout = 60s)
      : sdk(new zemsim::SimLoginProxy(timeout)) {
    sdk->SetCallBack(&sink);
    EXPECT_TRUE(sdk->Init("app", "key", "PC", "1.0", false));
  }
  // The body runs before the members are destroyed, so the sink is still alive for anything the
  // SDK calls during Release.
  ~SdkFixture() { sdk->Release(); }
  // Plays the server. A non-zero id answers the request that carried it, and id 0 delivers a push.
  // The JSON text is a temporary that lasts only until the call returns.
  void Reply(std::uint64_t id, const Json::Value& reply) {
    sdk->ServerSendToLoginSdk(id, zemtools::CompactJson(reply).c_str());
  }
  RecordingSink sink;
  ILoginProxy* sdk;
};

// A full successful reply. It deliberately holds values that must not travel further, such as the
// credit and the tokens, so tests can search for them in notifications and logs.
Json::Value SignedIn() {
  Json::Value r(Json::objectValue);
  r["errcode"] = "0";
  r["description"] = "signed in";
  r["uiaction"] = "0";
  r["uid"] = "10001";
  r["vqid"] = "870010001";
  r["passport"] = "alice@demo.invalid";
  r["credit"] = "c0ffee";
  r["web_token"] = "web-token-1";
  r["once_token"] = "once-token-1";
  r["otp"] = "12345678";
  r["union_seed"] = "seed";
  return r;
}

TEST(SimSdkTest, RefusesInitWithoutApplicationIdOrKey) {
  auto* sdk = new zemsim::SimLoginProxy();
  EXPECT_FALSE(sdk->Init("", "key", "PC", "1.0", false));
  EXPECT_FALSE(sdk->Init("app", nullptr, "PC", "1.0", false));
  sdk->Release();
}

TEST(SimSdkTest, LoginPacketCarriesFreshIdsAndNeverLogsTheDigest) {
  SdkFixture f;
  const std::string digest = "e32bd4da70c88e0faa434e00806b31d44821eb72";
  f.sdk->SendLoginRequest("alice", digest.c_str(), "UP_Login");
  // The same request is repeated so that only the id can tell the two packets apart.
  f.sdk->SendLoginRequest("alice", digest.c_str(), "UP_Login");
  const auto [id1, p1] = f.sink.Packet(0);
  const auto [id2, p2] = f.sink.Packet(1);
  EXPECT_NE(id1, 0u);
  EXPECT_NE(id1, id2);
  EXPECT_EQ(p1["cmd"], "login");
  EXPECT_EQ(p1["user"], "alice");
  EXPECT_EQ(p1["pwd"], digest);
  for (const std::string& line : f.sink.Logs())
    EXPECT_EQ(line.find(digest), std::string::npos) << line;
}

TEST(SimSdkTest, SuccessfulLoginBecomesALoginResultInTheBridgeShape) {
  SdkFixture f;
  f.sdk->SendLoginRequest("alice", "digest", "UP_Login");
  f.Reply(f.sink.Packet(0).first, SignedIn());
  const Json::Value note = f.sink.Note(0);
  EXPECT_EQ(note["op_cmd"], "1");
  EXPECT_EQ(note["json_ver"], "1");
  const Json::Value& res = note["login_res"];
  EXPECT_EQ(res["errcode"], "0");
  EXPECT_EQ(res["uiaction"], "0");
  EXPECT_EQ(res["uid"], "10001");
  EXPECT_EQ(res["vqid"], "870010001");
  // The context is the third argument of SendLoginRequest, handed back with the result.
  EXPECT_EQ(res["context"], "UP_Login");
  // The reply has no new_user field, so this checks the value filled in by default.
  EXPECT_EQ(res["new_user"], "0");
  for (const char* secret : {"web_token", "once_token", "otp", "union_seed"})
    EXPECT_FALSE(res.isMember(secret)) << secret << " is the SDK's own";
  for (const std::string& line : f.sink.Logs())
    EXPECT_EQ(line.find("c0ffee"), std::string::npos) << line;
}

TEST(SimSdkTest, SecondaryVerificationEntriesUseStringCodesAndNumericBoxes) {
  SdkFixture f;
  f.sdk->SendLoginRequest("carol", "digest", "UP_Login");
  Json::Value reply(Json::objectValue);
  reply["errcode"] = "0";
  reply["uiaction"] = "2";
  Json::Value step(Json::objectValue);
  // Json::Value equality compares types as well as values, so the check against "64" below fails
  // if the number is passed through unchanged.
  step["strategy"] = 64;  // numbers where the notification wants text
  step["data_type"] = "4";
  step["data"] = "https://verify.example/check";
  step["box_high"] = "420";  // text where it wants a number
  step["box_length"] = 360;
  reply["next_verify"].append(step);
  reply["3rd"]["3rd_uid"] = "qq-1";
  f.Reply(f.sink.Packet(0).first, reply);
  const Json::Value res = f.sink.Note(0)["login_res"];
  // ASSERT rather than EXPECT, since the lines below index into the array.
  ASSERT_EQ(res["next_verify"].size(), 1u);
  const Json::Value& entry = res["next_verify"][0];
  EXPECT_EQ(entry["strategy"], "64");
  EXPECT_EQ(entry["data_type"], "4");
  EXPECT_EQ(entry["data"], "https://verify.example/check");
  EXPECT_TRUE(entry["box_high"].isInt());
  EXPECT_EQ(entry["box_high"].asInt(), 420);
  EXPECT_EQ(entry["box_length"].asInt(), 360);
  EXPECT_EQ(res["3rd"]["3rd_uid"], "qq-1");
  // The reply gave only 3rd_uid. A missing member would read as null, which differs from the empty
  // text expected here.
  EXPECT_EQ(res["3rd"]["reserve3"], "") << "all nine provider texts are present";
}

TEST(SimSdkTest, EachRequestKindAnswersWithItsCommand) {
  struct Row {
    const char* name;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*send)(ILoginProxy*);
    const char* opCmd;
    const char* payload;
  } rows[] = {
      {"mobile SMS", [](ILoginProxy* s) { s->SendMobileSMS("13800000002", ""); }, "2",
       "sendsms_res"},
      {"register SMS", [](ILoginProxy* s) { s->RegisterSendSMS("13900000009", ""); }, "2",
       "sendsms_res"},
      {"register", [](ILoginProxy* s) { s->Register("13900000009", "123456", "d", ""); }, "9",
       "register_res"},
      {"anonymous", [](ILoginProxy* s) { s->SendAnonymousRequest("Anonymou_Login"); }, "5",
       "anonymous_res"},
      {"mobile login", [](ILoginProxy* s) { s->SendMobileLoginReq("1", "2", "", "Mobile_Login"); },
       "1", "login_res"},
      {"ticket", [](ILoginProxy* s) { s->SendVQTicketLoginRequest(1, 0, "t", "VQ_Login"); }, "1",
       "login_res"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new fixture for each row keeps index 0 valid for both the packet and the notification.
    SdkFixture f;
    row.send(f.sdk);
    Json::Value reply(Json::objectValue);
    reply["errcode"] = "3";
    reply["description"] = "no";
    f.Reply(f.sink.Packet(0).first, reply);
    const Json::Value note = f.sink.Note(0);
    EXPECT_EQ(note["op_cmd"], row.opCmd);
    EXPECT_EQ(note[row.payload]["errcode"], "3");
    // The reply leaves uiaction out, so "1" is what an error code of "3" yields without one.
    EXPECT_EQ(note[row.payload]["uiaction"], "1");
  }
}

TEST(SimSdkTest, TheDemoSmsCodeIsLogged) {
  SdkFixture f;
  f.sdk->SendMobileSMS("13800000002", "");
  Json::Value reply(Json::objectValue);
  reply["errcode"] = "0";
  reply["mobile"] = "13800000002";
  reply["demo"] = "654321";
  f.Reply(f.sink.Packet(0).first, reply);
  // Called only for its wait: the reply must have been handled before the logs are read.
  f.sink.Note(0);
  bool logged = false;
  for (const std::string& line : f.sink.Logs()) logged |= line.find("654321") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(SimSdkTest, CredentialAndTokensFollowTheLoginAndLogout) {
  SdkFixture f;
  EXPECT_EQ(f.sdk->GetCred(10001), nullptr);
  EXPECT_EQ(f.sdk->GetOTP("5060"), nullptr);
  EXPECT_STREQ(f.sdk->GetWebToken(), "");
  f.sdk->SendLoginRequest("alice", "digest", "UP_Login");
  f.Reply(f.sink.Packet(0).first, SignedIn());
  f.sink.Note(0);

  QuonGetCredRsp* cred = f.sdk->GetCred(10001);
  ASSERT_NE(cred, nullptr);
  EXPECT_EQ(f.sdk->GetCred(10002), nullptr);
  EXPECT_STREQ(f.sdk->GetWebToken(), "web-token-1");
  QuonRegInfo* otp = f.sdk->GetOTP("5060");
  ASSERT_NE(otp, nullptr);
  EXPECT_EQ(otp->tokenType, 5060);
  EXPECT_STREQ(otp->token, "12345678");
  char buffer[8] = {};
  // The token has 12 characters but the stated capacity is 4, so 4 are copied and 4 is returned.
  // The string below is built with an explicit length and needs no terminator.
  EXPECT_EQ(f.sdk->GetOnceLoginToken(buffer, 4), 4) << "never more than the capacity";
  EXPECT_EQ(std::string(buffer, 4), "once");
  // Answers are copied at once: the next call of the same query reuses the buffer.
  const std::string forDev = f.sdk->GetUnionId(10001, "dev");
  const std::string forOther = f.sdk->GetUnionId(10001, "other");
  EXPECT_FALSE(forDev.empty());
  EXPECT_NE(forDev, forOther) << "one union id per developer";
  // One side is a std::string, so this compares the text and not the buffer addresses.
  EXPECT_EQ(f.sdk->GetUnionId(10001, "dev"), forDev) << "and a stable one";

  f.sdk->SendCreditLoginReq(10001, "UP_Login");
  // Index 1, because the login was packet 0 and the queries in between send nothing. The credit
  // was not passed in: it comes from the stored login reply.
  const auto [id, packet] = f.sink.Packet(1);
  EXPECT_EQ(packet["cmd"], "credit_login");
  EXPECT_EQ(packet["credit"], "c0ffee");

  f.sdk->Logout();
  EXPECT_STREQ(f.sdk->GetWebToken(), "");
  EXPECT_EQ(f.sdk->GetOTP("5060"), nullptr);
  // Compares pointers, so the very same object must still be returned after logout.
  EXPECT_EQ(f.sdk->GetCred(10001), cred) << "the credential outlives the session";
}

TEST(SimSdkTest, KickOffPushBecomesCommand102AndEndsTheSession) {
  SdkFixture f;
  f.sdk->SendLoginRequest("alice", "digest", "UP_Login");
  f.Reply(f.sink.Packet(0).first, SignedIn());
  f.sink.Note(0);
  Json::Value push(Json::objectValue);
  push["cmd"] = "kickoff";
  push["uid"] = "10001";
  push["type"] = "1";
  push["text"] = "elsewhere";
  // Id 0 belongs to no request, so the message is recognised by its cmd field.
  f.Reply(0, push);
  const Json::Value note = f.sink.Note(1);
  EXPECT_EQ(note["op_cmd"], "102");
  EXPECT_EQ(note["kickoff"]["uid"], "10001");
  EXPECT_EQ(note["kickoff"]["type"], "1");
  EXPECT_EQ(note["kickoff"]["text"], "elsewhere");
  EXPECT_STREQ(f.sdk->GetWebToken(), "");
}

TEST(SimSdkTest, UnansweredRequestBecomesATimeoutNotice) {
  SdkFixture f(20ms);
  f.sdk->SendLoginRequest("alice", "digest", "UP_Login");
  const Json::Value note = f.sink.Note(0);
  EXPECT_EQ(note["op_cmd"], "6");
  EXPECT_EQ(note["timeout"]["context"], "UP_Login");
  // The outer op_cmd "6" marks the notice itself, while this inner one repeats the command the
  // login would have answered with.
  EXPECT_EQ(note["timeout"]["op_cmd"], "1");
  EXPECT_FALSE(note["timeout"]["description"].asString().empty());
  // A reply after the time-out is dropped, not delivered twice.
  f.Reply(f.sink.Packet(0).first, SignedIn());
  EXPECT_EQ(f.sink.NoteCount(), 1u);
}

TEST(SimSdkTest, UnreadableOrUnknownRepliesAreContained) {
  SdkFixture f;
  // Readable JSON, but no request with id 999 was ever sent, so there is nothing to complete.
  f.sdk->ServerSendToLoginSdk(999, "{\"errcode\":\"0\"}");
  f.sdk->ServerSendToLoginSdk(0, "not json");
  f.sdk->ServerSendToLoginSdk(0, nullptr);
  EXPECT_EQ(f.sink.NoteCount(), 0u);
  f.sdk->SendLoginRequest("alice", "digest", "UP_Login");
  // Unlike the calls above, this id belongs to a waiting request, so the bad text has to produce a
  // result.
  f.sdk->ServerSendToLoginSdk(f.sink.Packet(0).first, "{broken");
  const Json::Value note = f.sink.Note(0);
  EXPECT_EQ(note["login_res"]["uiaction"], "1") << "an unreadable reply fails the request at once";
}

TEST(SimSdkTest, NothingIsSentBeforeInit) {
  // SdkFixture is not used because its constructor calls Init. The sink is declared first and
  // outlives the Release below.
  RecordingSink sink;
  auto* sdk = new zemsim::SimLoginProxy();
  sdk->SetCallBack(&sink);
  sdk->SendLoginRequest("alice", "digest", "UP_Login");
  EXPECT_FALSE(sdk->LoginH5Data("data", "QR_Login"));
  sdk->Release();
  // Counted after Release, so anything sent while shutting down would be caught too.
  EXPECT_EQ(sink.NoteCount(), 0u);
  EXPECT_EQ(sink.PacketCount(), 0u);
  EXPECT_FALSE(sink.Logs().empty());
}

}  // namespace
