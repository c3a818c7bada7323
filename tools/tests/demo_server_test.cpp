// Tests of the demo server over real sockets: hostile frames never crash it,
// and its answers follow the documented wire format.
#include <string>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/json_line.h"
#include "common/socket_io.h"
#include "common/wire_frame.h"
#include "demo_server/demo_accounts.h"
#include "demo_server/demo_server.h"
#include "demo_server/login_service.h"

namespace {

// A raw client: writes bytes, reads frames.
class Client {
 public:
  explicit Client(std::uint16_t port) {
    std::string error;
    fd_ = zemtools::ConnectTcp("127.0.0.1", port, error);
    EXPECT_NE(fd_, zemtools::kNoSocket) << error;
    // Only a safety net so a broken server fails the test instead of hanging it.
    zemtools::SetReceiveTimeout(fd_, 30000);
  }
  ~Client() { Close(); }
  void Close() {
    zemtools::CloseSocket(fd_);
    fd_ = zemtools::kNoSocket;
  }
  bool Write(const std::string& bytes) { return zemtools::SendAll(fd_, bytes); }
  void Send(std::uint64_t id, const Json::Value& packet) {
    Write(zemtools::EncodeFrame(id, zemtools::CompactJson(packet)));
  }
  // The next frame, or nothing at end of stream.
  std::optional<zemtools::Frame> Read() {
    while (true) {
      if (auto line = lines_.Next()) {
        std::string error;
        auto frame = zemtools::DecodeFrame(*line, error);
        EXPECT_TRUE(frame) << error;
        return frame;
      }
      char chunk[4096];
      std::size_t n = 0;
      last_ = zemtools::Receive(fd_, chunk, sizeof chunk, n);
      if (last_ != zemtools::ReceiveStatus::Data) return std::nullopt;
      lines_.Append(chunk, n);
    }
  }
  Json::Value ReadPacket(std::uint64_t* id = nullptr) {
    const auto frame = Read();
    Json::Value v;
    if (!frame) {
      ADD_FAILURE() << "connection closed";
      return v;
    }
    if (id) *id = frame->reqId;
    EXPECT_TRUE(zemtools::ParseStrictJson(frame->data, v)) << frame->data;
    return v;
  }

  // How the last read ended: Closed for an orderly end, Failed for a reset.
  zemtools::ReceiveStatus last_ = zemtools::ReceiveStatus::Data;

 private:
  zemtools::SocketHandle fd_ = zemtools::kNoSocket;
  zemtools::LineBuffer lines_;
};

// The digest the bridge would send for the demo account `user`'s password, or
// a wrong one for anyone else.
Json::Value Login(const char* user, const char* password) {
  Json::Value p(Json::objectValue);
  p["cmd"] = "login";
  p["user"] = user;
  p["pwd"] = "0000000000000000000000000000000000000000";
  for (const zemdemo::DemoAccount& a : zemdemo::DemoAccounts())
    if (std::string(a.user) == user && std::string(a.password) == password) p["pwd"] = a.pwdDigest;
  return p;
}

struct ServerFixture : ::testing::Test {
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
  }
  zemdemo::DemoServer server;
};

TEST_F(ServerFixture, MalformedFramesGetAnErrorAndTheConnectionStaysUsable) {
  struct Row {
    const char* name;
    std::string line;
  } rows[] = {
      {"not JSON", "hello\n"},
      {"truncated object", "{\"reqId\":\"1\",\n"},
      {"numeric reqId", "{\"reqId\":1,\"data\":\"{}\"}\n"},
      {"data not a string", "{\"reqId\":\"1\",\"data\":{\"cmd\":\"login\"}}\n"},
      {"reqId 0 is for pushes", "{\"reqId\":\"0\",\"data\":\"{}\"}\n"},
      {"binary bytes", std::string("\x00\xff\xfe{\n", 5)},
      {"deep nesting", std::string(5000, '[') + "\n"},
  };
  Client client(server.Port());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    client.Write(row.line);
    std::uint64_t id = 99;
    const Json::Value reply = client.ReadPacket(&id);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(reply["cmd"], "error");
    EXPECT_EQ(reply["errcode"], "400");
  }
  client.Send(7, Login("alice", "alice-pass"));
  std::uint64_t id = 0;
  EXPECT_EQ(client.ReadPacket(&id)["errcode"], "0");
  EXPECT_EQ(id, 7u);
}

TEST_F(ServerFixture, BadPacketsInsideGoodFramesAreAnsweredWithTheirRequestId) {
  struct Row {
    const char* name;
    std::string data;
    const char* errcode;
  } rows[] = {
      {"unknown command", R"({"cmd":"format_disk"})", "404"},
      {"no command", R"({"user":"alice"})", "404"},
      {"packet not JSON", "login alice", "400"},
      {"packet an array", "[1]", "400"},
      {"members of the wrong kind", R"({"cmd":"login","user":["alice"],"pwd":7})", "5"},
      {"SMS for a malformed number", R"({"cmd":"sms_code","purpose":"login","mobile":"12ab"})",
       "2"},
      {"register without a digest",
       R"({"cmd":"register","mobile":"13911112222","sms_code":"1","pwd":"x"})", "2"},
      {"credential login with a forged credential",
       R"({"cmd":"credit_login","uid":"10001","credit":"00"})", "7"},
      {"logout without a session", R"({"cmd":"logout","uid":"10001"})", "10"},
      {"kick-off for someone else", R"({"cmd":"kickoff","uid":"10002","text":"x"})", "10"},
  };
  Client client(server.Port());
  std::uint64_t next = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::uint64_t sent = next++;
    client.Write(zemtools::EncodeFrame(sent, row.data));
    std::uint64_t id = 0;
    EXPECT_EQ(client.ReadPacket(&id)["errcode"], row.errcode);
    EXPECT_EQ(id, sent);
  }
}

TEST_F(ServerFixture, OversizedRequestGetsAnErrorFrameWithItsIdAndTheConnectionGoesOn) {
  Client client(server.Port());
  Json::Value big = Login("alice", "alice-pass");
  big["user"] = std::string(100 * 1024, 'u');  // a 100 KB user name
  ASSERT_TRUE(client.Write(zemtools::EncodeFrame(5, zemtools::CompactJson(big))));
  std::uint64_t id = 0;
  const Json::Value refused = client.ReadPacket(&id);
  EXPECT_EQ(id, 5u) << "the request is failed, not the connection";
  EXPECT_EQ(refused["errcode"], "413");
  client.Send(6, Login("alice", "alice-pass"));
  EXPECT_EQ(client.ReadPacket(&id)["errcode"], "0");
  EXPECT_EQ(id, 6u);
}

TEST_F(ServerFixture, EndlessLineIsAnsweredThenTheConnectionIsReset) {
  Client bystander(server.Port());
  Client flooder(server.Port());
  // Past what the server discards of one line: it answers, then resets, so
  // nothing the peer sends later is read or buffered.
  ASSERT_TRUE(flooder.Write(std::string(zemtools::LineBuffer::kMaxDiscardBytes + 100 * 1024, 'x')));
  const Json::Value reply = flooder.ReadPacket();
  EXPECT_EQ(reply["description"], "line too long");
  EXPECT_FALSE(flooder.Read());
#if !defined(_WIN32)
  // (Wine turns the hard close into an orderly end.)
  EXPECT_EQ(flooder.last_, zemtools::ReceiveStatus::Failed) << "a reset, not an orderly end";
#endif

  bystander.Send(1, Login("bob", "bob-pass"));
  EXPECT_EQ(bystander.ReadPacket()["errcode"], "0");
}

// Waits (within a generous bound) until `done` holds.
template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 2000 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

TEST_F(ServerFixture, AFinishedConnectionIsReapedWithoutWaitingForTheNextAccept) {
  {
    Client a(server.Port()), b(server.Port());
    a.Send(1, Login("alice", "alice-pass"));
    EXPECT_EQ(a.ReadPacket()["errcode"], "0");
    b.Send(1, Login("bob", "bob-pass"));
    EXPECT_EQ(b.ReadPacket()["errcode"], "0");
    EXPECT_EQ(server.ConnectionCount(), 2u);
  }
  EXPECT_TRUE(Eventually([&] { return server.ConnectionCount() == 0; }));
}

TEST(DemoServerLimitsTest, IdleClientsAreClosedSoTheyCannotLockOthersOut) {
  zemdemo::ServerLimits limits;
  limits.maxConnections = 4;
  limits.idleMilliseconds = 200;
  zemdemo::DemoServer server({}, limits);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  std::vector<std::unique_ptr<Client>> idle;
  for (size_t i = 0; i < limits.maxConnections; ++i)
    idle.push_back(std::make_unique<Client>(server.Port()));
  ASSERT_TRUE(Eventually([&] { return server.ConnectionCount() == limits.maxConnections; }));
  Client late(server.Port());
  EXPECT_EQ(late.ReadPacket()["description"], "too many connections");
  for (auto& client : idle) {
    EXPECT_EQ(client->ReadPacket()["errcode"], "408") << "told why";
    EXPECT_FALSE(client->Read()) << "then closed";
  }
  Client next(server.Port());
  next.Send(1, Login("alice", "alice-pass"));
  EXPECT_EQ(next.ReadPacket()["errcode"], "0");
}

TEST(DemoServerLimitsTest, ReplyDelayHoldsEachAnswerBackThatLong) {
  zemdemo::ServerLimits limits;
  limits.replyDelayMilliseconds = 300;
  zemdemo::DemoServer server({}, limits);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  Client client(server.Port());
  for (std::uint64_t id = 1; id <= 2; ++id) {
    const auto sent = std::chrono::steady_clock::now();
    client.Send(id, Login("alice", "alice-pass"));
    std::uint64_t answered = 0;
    EXPECT_EQ(client.ReadPacket(&answered)["errcode"], "0");
    EXPECT_EQ(answered, id);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300));
  }
}

TEST(DemoServerLimitsTest, ClientsThatTrickleBytesButCompleteNoFrameAreClosedToo) {
  zemdemo::ServerLimits limits;
  limits.maxConnections = 4;
  limits.idleMilliseconds = 600;
  zemdemo::DemoServer server({}, limits);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  // Three clients send a space every 25 ms and never a whole frame; a fourth
  // sends a whole frame every 50 ms.
  std::vector<std::unique_ptr<Client>> tricklers;
  for (int i = 0; i < 3; ++i) tricklers.push_back(std::make_unique<Client>(server.Port()));
  Client steady(server.Port());
  ASSERT_TRUE(Eventually([&] { return server.ConnectionCount() == limits.maxConnections; }));
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (auto& client : tricklers) client->Write(" ");
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
  Json::Value anonymous(Json::objectValue);
  anonymous["cmd"] = "anonymous";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * 600);
  for (std::uint64_t id = 1; std::chrono::steady_clock::now() < until; ++id) {
    steady.Send(id, anonymous);
    std::uint64_t answered = 0;
    ASSERT_EQ(steady.ReadPacket(&answered)["errcode"].asString(), "0")
        << "the steady client is served";
    EXPECT_EQ(answered, id);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Four time-outs on, the trickling clients hold no slot while still trickling.
  EXPECT_EQ(server.ConnectionCount(), 1u);
  Client next(server.Port());
  next.Send(1, Login("alice", "alice-pass"));
  EXPECT_EQ(next.ReadPacket()["errcode"].asString(), "0") << "a new client gets a slot";
  stop = true;
  trickle.join();
  for (auto& client : tricklers) {
    EXPECT_EQ(client->ReadPacket()["errcode"], "408") << "told why";
    EXPECT_FALSE(client->Read()) << "then closed";
  }
}

TEST(LoginServiceTest, AnonymousFloodNeverFillsTheAccountTable) {
  zemdemo::LoginService service;
  const std::string anonymous = R"({"cmd":"anonymous"})";
  Json::Value first, last;
  for (int i = 0; i < 12000; ++i) {
    const Json::Value reply = service.Handle(1 + i % 3, anonymous).reply;
    ASSERT_EQ(reply["errcode"], "0") << "anonymous request " << i;
    if (i == 0) first = reply;
    last = reply;
  }
  EXPECT_LE(service.AccountCount(), 3u + 1000u) << "the guest pool is bounded";
  // Registration, a password login and a fresh anonymous login still work.
  const Json::Value reply =
      service.Handle(9, R"({"cmd":"sms_code","purpose":"register","mobile":"13911112222"})").reply;
  ASSERT_EQ(reply["errcode"], "0");
  const std::string code = reply["demo"].asString();
  const Json::Value registered =
      service
          .Handle(9, R"({"cmd":"register","mobile":"13911112222","sms_code":")" + code +
                         R"(","pwd":"e32bd4da70c88e0faa434e00806b31d44821eb72"})")
          .reply;
  EXPECT_EQ(registered["errcode"], "0");
  EXPECT_EQ(service.Handle(9, zemtools::CompactJson(Login("alice", "alice-pass"))).reply["errcode"],
            "0");
  EXPECT_EQ(service.Handle(10, anonymous).reply["errcode"], "0");
  // The credential of a retired guest account no longer signs in.
  Json::Value credit(Json::objectValue);
  credit["cmd"] = "credit_login";
  credit["uid"] = first["uid"];
  credit["credit"] = first["credit"];
  EXPECT_EQ(service.Handle(11, zemtools::CompactJson(credit)).reply["errcode"], "7");
}

TEST_F(ServerFixture, AbruptCloseMidFrameLeavesTheServerServing) {
  {
    Client quitter(server.Port());
    quitter.Write("{\"reqId\":\"1\",\"data\":\"{\\\"cmd\\\":\\\"lo");
  }
  {
    Client loggedIn(server.Port());
    loggedIn.Send(1, Login("alice", "alice-pass"));
    EXPECT_EQ(loggedIn.ReadPacket()["errcode"], "0");
  }  // closes with a live session
  Client next(server.Port());
  next.Send(2, Login("alice", "alice-pass"));
  EXPECT_EQ(next.ReadPacket()["errcode"], "0");
}

TEST_F(ServerFixture, ManyBadFramesInARowCloseTheConnection) {
  Client client(server.Port());
  std::string burst;
  for (int i = 0; i < zemdemo::DemoServer::kMaxBadFramesInARow; ++i) burst += "bad\n";
  client.Write(burst);
  int errors = 0;
  while (client.Read()) ++errors;
  EXPECT_EQ(errors, zemdemo::DemoServer::kMaxBadFramesInARow);
}

TEST_F(ServerFixture, SecondLoginOfAnAccountKicksTheFirstConnection) {
  Client first(server.Port());
  Client second(server.Port());
  first.Send(1, Login("alice", "alice-pass"));
  EXPECT_EQ(first.ReadPacket()["errcode"], "0");
  second.Send(1, Login("alice", "alice-pass"));
  EXPECT_EQ(second.ReadPacket()["errcode"], "0");
  std::uint64_t id = 99;
  const Json::Value push = first.ReadPacket(&id);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(push["cmd"], "kickoff");
  EXPECT_EQ(push["uid"], "10001");
}

TEST_F(ServerFixture, LoginAnswersFollowTheAccounts) {
  Client client(server.Port());
  client.Send(1, Login("alice", "wrong"));
  const Json::Value wrong = client.ReadPacket();
  EXPECT_EQ(wrong["errcode"], "5");
  EXPECT_EQ(wrong["uiaction"], "1");
  client.Send(2, Login("nobody", "wrong"));
  EXPECT_EQ(client.ReadPacket()["description"], wrong["description"]) << "no account probing";

  client.Send(3, Login("carol", "carol-pass"));
  const Json::Value verify = client.ReadPacket();
  EXPECT_EQ(verify["uiaction"], "2");
  ASSERT_EQ(verify["next_verify"].size(), 1u);
  EXPECT_EQ(verify["next_verify"][0]["strategy"], "64");
  EXPECT_EQ(verify["next_verify"][0]["data_type"], "4");
  EXPECT_TRUE(verify["next_verify"][0]["box_high"].isInt());
}

TEST_F(ServerFixture, SmsCodeIsSingleUse) {
  Client client(server.Port());
  Json::Value ask(Json::objectValue);
  ask["cmd"] = "sms_code";
  ask["purpose"] = "login";
  ask["mobile"] = "13800000002";
  client.Send(1, ask);
  const std::string code = client.ReadPacket()["demo"].asString();
  ASSERT_EQ(code.size(), 6u);
  Json::Value login(Json::objectValue);
  login["cmd"] = "mobile_login";
  login["mobile"] = "13800000002";
  login["sms_code"] = code;
  client.Send(2, login);
  EXPECT_EQ(client.ReadPacket()["uid"], "10002");
  client.Send(3, login);
  EXPECT_EQ(client.ReadPacket()["errcode"], "6");
}

TEST(DemoServerTest, StopsWithConnectionsStillOpen) {
  zemdemo::DemoServer server;
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  Client idle(server.Port());
  Client half(server.Port());
  half.Write("{\"reqId\":");
  server.Stop();
  EXPECT_FALSE(idle.Read());

  ASSERT_TRUE(server.Start(0, error)) << "a stopped server can start again: " << error;
  Client client(server.Port());
  client.Send(1, Login("alice", "alice-pass"));
  EXPECT_EQ(client.ReadPacket()["errcode"], "0");
}

}  // namespace
