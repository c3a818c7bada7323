// The demo login server: a TCP listener on 127.0.0.1 speaking the line frames of
// common/wire_frame.h, one thread per connection, answering through LoginService.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/socket_io.h"
#include "demo_server/login_service.h"

namespace zemdemo {

struct ServerLimits {
  // At most this many connections are served at once; more are told so and closed.
  std::size_t maxConnections = 64;
  // A connection that sends this many bad frames in a row is closed.
  int maxBadFramesInARow = 16;
  // A connection that completes no frame for this long is closed, so idle
  // clients, and clients trickling bytes that never make a frame, cannot hold
  // every slot.
  int idleMilliseconds = 60 * 1000;
  // Each frame is answered this long after it is read, as a slow server would
  // answer; frames of one connection are still answered in order.
  int replyDelayMilliseconds = 0;
};

class DemoServer {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  static constexpr std::size_t kMaxConnections = 64;
  static constexpr int kMaxBadFramesInARow = 16;

  // `log`, if given, receives one line per connection event and request; it may
  // be called from any of the server's threads.
  explicit DemoServer(LogSink log = {}, ServerLimits limits = {});
  ~DemoServer();  // Stop()
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: an ephemeral port). False, with `error`, when
  // the port cannot be bound or the server already runs.
  bool Start(std::uint16_t port, std::string& error);
  // The bound port, once started.
  std::uint16_t Port() const { return port_; }
  // Closes the listener and every connection and joins their threads.
  void Stop();
  // Connections being served now; one that ended is gone from the count at once.
  std::size_t ConnectionCount();

 private:
  struct Connection {
    ConnectionId id = 0;
    zemtools::SocketHandle socket = zemtools::kNoSocket;
    std::mutex writeLock;
    std::thread thread;
    bool reset = false;  // close with a reset rather than an orderly end
    // The socket lives as long as the object, so a push racing with the close
    // can never write to a handle that was reused meanwhile.
    ~Connection();
    bool Send(const std::string& frame);
    void Close();  // wakes the reader
  };

  void AcceptLoop();
  void ReapLoop();
  void Serve(const std::shared_ptr<Connection>& connection);
  // Answers one frame and delivers the pushes it causes.
  void Answer(Connection& connection, const std::string& who, std::uint64_t reqId,
              const std::string& data);
  void Log(const std::string& line);

  LogSink log_;
  const ServerLimits limits_;
  LoginService service_;
  zemtools::SocketHandle listener_ = zemtools::kNoSocket;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::thread reaper_;
  std::mutex connectionsLock_;
  std::condition_variable finishedChanged_;
  std::map<ConnectionId, std::shared_ptr<Connection>> connections_;
  std::vector<std::thread> finished_;  // threads of ended connections, for the reaper to join
  bool reaperStop_ = false;
  ConnectionId nextId_ = 1;
};

}  // namespace zemdemo
