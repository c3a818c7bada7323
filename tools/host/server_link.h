// The host's connection to the login server: sends frames, and delivers every
// frame that comes back to a callback on the link's own reader thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zemhost {

class ServerLink {
 public:
  using FrameHandler = std::function<void(std::uint64_t reqId, const std::string& data)>;
  // `reason` is empty for a clean end of stream.
  using ClosedHandler = std::function<void(const std::string& reason)>;

  ServerLink() = default;
  ~ServerLink();  // Stop()
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  // Connects and starts the reader. Handlers run on the reader thread; `onClosed`
  // runs once when the server ends the stream or sends something unreadable,
  // never after Stop() began.
  bool Connect(const std::string& host, std::uint16_t port, FrameHandler onFrame,
               ClosedHandler onClosed, std::string& error);
  // Sends one packet; false when there is no connection. Thread-safe.
  bool Send(std::uint64_t reqId, const std::string& data);
  // Closes the connection and joins the reader. Safe to call more than once.
  void Stop();

 private:
  void ReadLoop();

  int fd_ = -1;
  std::mutex writeLock_;
  std::atomic<bool> open_{false};
  std::atomic<bool> stopping_{false};
  FrameHandler onFrame_;
  ClosedHandler onClosed_;
  std::thread reader_;
};

}  // namespace zemhost
