// The host's connection to the login server: sends frames, delivers every frame
// that comes back to a callback on the link's own thread, and when the server
// ends the connection, connects again with a bounded back-off.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/socket_io.h"

namespace zemhost {

class ServerLink {
 public:
  using FrameHandler = std::function<void(std::uint64_t reqId, const std::string& data)>;
  // `up` false: the connection is gone, `reason` says why; true: it is back.
  using StatusHandler = std::function<void(bool up, const std::string& reason)>;

  // Waits between reconnection attempts: the first, doubling up to the last.
  static constexpr std::chrono::milliseconds kFirstRetry{100};
  static constexpr std::chrono::milliseconds kLongestRetry{2000};

  ServerLink() = default;
  ~ServerLink();  // Stop()
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  // Connects and starts the link's thread. Handlers run on that thread, never
  // after Stop() began. False, with `error`, when the first connection fails.
  bool Connect(const std::string& host, std::uint16_t port, FrameHandler onFrame,
               StatusHandler onStatus, std::string& error);

  enum class SendResult { Sent, Down, TooLarge };
  // Sends one packet; TooLarge when its frame is over the server's limit (it
  // is not sent), Down when there is no connection. Thread-safe.
  SendResult Send(std::uint64_t reqId, const std::string& data);
  // Closes the connection and joins the thread. Safe to call more than once.
  void Stop();

 private:
  void Run();
  // Waits for the next attempt; false when stopping.
  bool Pause(std::chrono::milliseconds delay);

  std::string host_;
  std::uint16_t port_ = 0;
  std::mutex lock_;  // guards socket_ and serialises writes
  std::condition_variable stopped_;
  zemtools::SocketHandle socket_ = zemtools::kNoSocket;
  std::atomic<bool> stopping_{false};
  FrameHandler onFrame_;
  StatusHandler onStatus_;
  std::thread thread_;
};

}  // namespace zemhost
