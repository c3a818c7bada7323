// Wiring a LoginWrapper's events to the output and its packets to the server.
#include "host/session.h"

#include "common/json_line.h"
#include "common/utf16.h"
#include "common/wire_frame.h"
#include "host/host_text.h"

namespace zemhost {

// Ties one wrapper to an output log and a server link, plus a thread for work that must not run
// inside a bridge callback. Packets the wrapper raises leave through the link, frames from the
// link are fed back into the wrapper, and events become recorded lines. Wrapper calls from the
// link's callbacks and the deferred thread hold lifecycle_ shared, so they cannot overlap
// disposal, which holds it exclusively. Handlers are in place before the thread starts; teardown
// goes link, deferred work, wrapper.
Session::Session(std::string name, OutputLog& out) : name_(std::move(name)), out_(out) {
  Subscribe();
  deferredThread_ = std::thread([this] { RunDeferred(); });
}

Session::~Session() {
  // The link goes first because its callbacks use the wrapper, which must not be disposed of while
  // a frame or status change can still arrive.
  link_.Stop();
  {
    std::lock_guard<std::mutex> guard(deferredLock_);
    // Set under the lock so the thread cannot miss it between testing its wait condition and going
    // to sleep. Tasks already queued still run before join() returns, and they need the wrapper
    // undisposed.
    deferredStop_ = true;
  }
  deferredChanged_.notify_all();
  deferredThread_.join();
  std::unique_lock<std::shared_mutex> guard(lifecycle_);
  wrapper_.Dispose();
}

zemtools::JsonLine Session::Line(const char* key, const std::string& value) const {
  zemtools::JsonLine line;
  line.Add(key, value);
  if (name_ != "main") line.Add("session", name_);
  return line;
}

// Tasks run one at a time, in the order queued. A task outlives the caller's frame, so it must own
// what it captures.
void Session::Defer(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(deferredLock_);
    deferred_.push_back(std::move(task));
  }
  deferredChanged_.notify_all();
}

void Session::RunDeferred() {
  std::unique_lock<std::mutex> guard(deferredLock_);
  while (true) {
    deferredChanged_.wait(guard, [&] { return deferredStop_ || !deferred_.empty(); });
    if (deferred_.empty()) return;  // stopping, nothing left
    auto task = std::move(deferred_.front());
    deferred_.pop_front();
    // Unlocked while the task runs, so the task itself or another thread can call Defer meanwhile.
    guard.unlock();
    task();
    guard.lock();
  }
}

void Session::OnStatus(bool up, const std::string& reason) {
  // Stored before the SDK is told, so a packet it sends in answer to the network coming back
  // passes the connected_ test in the OnSendToServer handler.
  connected_ = up;
  out_.Print(Line("info", up ? "reconnected to " + address_ : reason + "; reconnecting"));
  // A real client tells the SDK when its network goes and comes back.
  std::shared_lock<std::shared_mutex> guard(lifecycle_);
  // bound_ is tested with the lock already held, so an exclusive holder cannot dispose of the
  // wrapper between the test and the call.
  if (bound_) wrapper_.SetCurrentNetStatus(up, 1, zemtools::Utf8ToUtf16(address_), false);
}

bool Session::Connect(const std::string& host, std::uint16_t port, std::string& error) {
  // Set before the link starts, since OnStatus reads it. Host "localhost" and port 8080 give
  // "localhost:8080", which stays even if the attempt fails.
  address_ = host + ":" + std::to_string(port);
  auto onFrame = [this](std::uint64_t reqId, const std::string& data) {
    std::shared_lock<std::shared_mutex> guard(lifecycle_);
    wrapper_.ServerSendToLoginSdk(reqId, zemtools::Utf8ToUtf16(data));
  };
  auto onStatus = [this](bool up, const std::string& reason) { OnStatus(up, reason); };
  if (!link_.Connect(host, port, onFrame, onStatus, error)) return false;
  connected_ = true;
  return true;
}

// Handlers take no lifecycle_ lock on the raising thread: it may already hold it, and locking a
// std::shared_mutex twice on one thread is undefined.
void Session::Subscribe() {
  using namespace ZemLogin;
  wrapper_.OnEventWSSeted += EventWSSeted([this](bool bConnected) {
    out_.Record(Line("event", "OnEventWSSeted").Add("bConnected", bConnected));
  });
  wrapper_.OnSendToServer +=
      EventLoginSendToServer([this](std::uint64_t ReqId, const HostString& Data) {
        const std::string packet = Data ? zemtools::Utf16ToUtf8(*Data) : std::string();
        out_.Record(
            Line("event", "OnSendToServer").AddUnsigned("ReqId", ReqId).Add("Data", Utf8(Data)));
        // Without a connection the packet is recorded but not sent, and no info line is printed.
        // The Down result covers a link found down after this test.
        if (!connected_) return;
        switch (link_.Send(ReqId, packet)) {
          case ServerLink::SendResult::Sent:
            return;
          case ServerLink::SendResult::Down:
            out_.Print(Line(
                "info", "packet " + std::to_string(ReqId) + " not sent: the connection is down"));
            return;
          case ServerLink::SendResult::TooLarge: {
            const std::string why = "packet " + std::to_string(ReqId) +
                                    " not sent: its frame is over the server's limit of " +
                                    std::to_string(zemtools::kMaxFrameBytes) + " bytes";
            out_.Print(Line("info", why));
            // The request fails now, as the server would have failed it, instead
            // of waiting for a time-out; not from inside the bridge's callback.
            Json::Value reply(Json::objectValue);
            reply["cmd"] = "error";
            reply["errcode"] = "413";
            reply["description"] = "request too large";
            const std::string text = zemtools::CompactJson(reply);
            // ReqId and text are captured by copy because the callback's locals are gone when the
            // task runs.
            Defer([this, ReqId, text] {
              std::shared_lock<std::shared_mutex> guard(lifecycle_);
              wrapper_.ServerSendToLoginSdk(ReqId, zemtools::Utf8ToUtf16(text));
            });
            return;
          }
        }
      });
  // This handler and those after it only record their arguments; they change no session state.
  wrapper_.OnAnonymousLoginFinish += EventAnonymousLoginFinish([this](const HostString& uid) {
    out_.Record(Line("event", "OnAnonymousLoginFinish").Add("uid", Utf8(uid)));
  });
  wrapper_.OnRegisterFailed += EventRegisterFailed([this](const HostString& desc,
                                                          std::int32_t lErrorCode) {
    out_.Record(
        Line("event", "OnRegisterFailed").Add("desc", Utf8(desc)).Add("lErrorCode", lErrorCode));
  });
  wrapper_.OnRegisterSuccess += EventRegisterSuccess([this](const HostString& uid) {
    out_.Record(Line("event", "OnRegisterSuccess").Add("uid", Utf8(uid)));
  });
  wrapper_.OnKickOff +=
      EventKickOff([this](const HostString& uid, std::int32_t type, const HostString& tipText) {
        out_.Record(Line("event", "OnKickOff")
                        .Add("uid", Utf8(uid))
                        .Add("type", type)
                        .Add("tipText", Utf8(tipText)));
      });
  wrapper_.OnLoginFailed += EventLoginFailed(
      [this](const HostString& loginType, const HostString& description, std::int32_t lErrorCode) {
        out_.Record(Line("event", "OnLoginFailed")
                        .Add("loginType", Utf8(loginType))
                        .Add("description", Utf8(description))
                        .Add("lErrorCode", lErrorCode));
      });
  wrapper_.OnLoginSuccess += EventLoginSuccess(
      [this](const HostString& loginType, std::int32_t action, const HostString& vqid,
             const HostString& passport, const HostString& uid) {
        out_.Record(Line("event", "OnLoginSuccess")
                        .Add("loginType", Utf8(loginType))
                        .Add("action", action)
                        .Add("vqid", Utf8(vqid))
                        .Add("passport", Utf8(passport))
                        .Add("uid", Utf8(uid)));
      });
  wrapper_.OnSendSmsFailed +=
      EventSendSmsFailed([this](const HostString& desc, std::int32_t lErrorCode) {
        out_.Record(
            Line("event", "OnSendSmsFailed").Add("desc", Utf8(desc)).Add("lErrorCode", lErrorCode));
      });
  wrapper_.OnJumpUrl += EventJumpUrl([this](const HostString& loginType, const HostString& url) {
    out_.Record(Line("event", "OnJumpUrl").Add("loginType", Utf8(loginType)).Add("url", Utf8(url)));
  });
  wrapper_.OnSDKLogMsg += EventSDKLogMsg([this](const HostString& msg) {
    out_.Record(Line("event", "OnSDKLogMsg").Add("msg", Utf8(msg)));
  });
}

}  // namespace zemhost
