// Requests sent to the server and not yet answered, with a timer thread that
// turns the unanswered ones into time-outs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zemsim {

// What a request was, so its reply can be turned into the right notification.
enum class RequestKind {
  Login,  // every login that ends in a login result
  Sms,    // an SMS code for login or for registration
  Register,
  Anonymous,
  KickOff,  // a host-requested kick-off: the reply is only logged
  Logout,   // likewise
};

struct PendingRequest {
  RequestKind kind = RequestKind::Login;
  std::string cmd;      // the packet's command, for log lines
  std::string context;  // login-type tag handed back in the result
  std::chrono::steady_clock::time_point deadline;
};

class RequestTable {
 public:
  using ExpiryHandler = std::function<void(std::uint64_t id, const PendingRequest& request)>;

  // `onExpired` runs on the table's own thread, with no lock held.
  RequestTable(std::chrono::milliseconds timeout, ExpiryHandler onExpired);
  // Stops the timer thread; requests still pending are dropped silently.
  ~RequestTable();
  RequestTable(const RequestTable&) = delete;
  RequestTable& operator=(const RequestTable&) = delete;

  // Registers `request` under `id`; its deadline is now plus the timeout.
  void Add(std::uint64_t id, PendingRequest request);
  // Removes and returns the request `id`, or nothing when it is unknown,
  // already answered or already expired.
  std::optional<PendingRequest> Take(std::uint64_t id);

 private:
  void Run();

  const std::chrono::milliseconds timeout_;
  const ExpiryHandler onExpired_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::uint64_t, PendingRequest> pending_;
  bool stopping_ = false;
  std::thread timer_;
};

}  // namespace zemsim
