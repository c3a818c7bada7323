// One host session: a LoginWrapper, its event subscriptions and its own server connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "host/output_log.h"
#include "host/server_link.h"
#include "zemlogin/login_wrapper.h"

namespace zemhost {

class Session {
 public:
  // Subscribes to every event of a fresh wrapper; each event becomes one kept
  // output line, tagged with the session's name unless it is "main".
  Session(std::string name, OutputLog& out);
  // Closes the connection (joining its thread), then disposes of the wrapper.
  ~Session();

  // Connects to the server; packets the SDK sends go there from now on and
  // replies come back through ServerSendToLoginSdk on the link's thread. When
  // the server drops the connection the session says so, tells the SDK
  // (SetCurrentNetStatus false), reconnects and tells it again (true).
  bool Connect(const std::string& host, std::uint16_t port, std::string& error);
  bool Connected() const { return connected_; }
  // "HOST:PORT" as reported to the SDK.
  const std::string& ServerAddress() const { return address_; }

  const std::string& Name() const { return name_; }
  ZemLogin::LoginWrapper& Wrapper() { return wrapper_; }
  // Initialisation and teardown of the wrapper must not overlap the reader
  // thread's calls: they take this exclusively, the reader takes it shared.
  std::shared_mutex& Lifecycle() { return lifecycle_; }
  // Whether the wrapper holds an initialised SDK (InitWrapper true, no Dispose since).
  bool Bound() const { return bound_; }
  void SetBound(bool bound) { bound_ = bound; }

  // A line that starts with `key`:`value` and carries this session's tag.
  zemtools::JsonLine Line(const char* key, const std::string& value) const;

 private:
  void Subscribe();
  void OnStatus(bool up, const std::string& reason);
  // Runs `task` on the session's own thread, outside any callback of the bridge.
  void Defer(std::function<void()> task);
  void RunDeferred();

  const std::string name_;
  OutputLog& out_;
  std::shared_mutex lifecycle_;
  ZemLogin::LoginWrapper wrapper_;
  std::atomic<bool> bound_{false};
  std::atomic<bool> connected_{false};
  std::string address_;
  std::mutex deferredLock_;
  std::condition_variable deferredChanged_;
  std::deque<std::function<void()>> deferred_;
  bool deferredStop_ = false;
  std::thread deferredThread_;
  ServerLink link_;  // last: destroyed first
};

}  // namespace zemhost
