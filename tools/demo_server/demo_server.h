// The demo login server: a TCP listener on 127.0.0.1 speaking the line frames of
// common/wire_frame.h, one thread per connection, answering through LoginService.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "demo_server/login_service.h"

namespace zemdemo {

class DemoServer {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  // At most this many connections are served at once; more are told so and closed.
  static constexpr std::size_t kMaxConnections = 64;
  // A connection that sends this many bad frames in a row is closed.
  static constexpr int kMaxBadFramesInARow = 16;

  // `log`, if given, receives one line per connection event and request; it may
  // be called from any of the server's threads.
  explicit DemoServer(LogSink log = {});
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

 private:
  struct Connection {
    ConnectionId id = 0;
    int fd = -1;
    std::mutex writeLock;
    std::thread thread;
    std::atomic<bool> done{false};
    // The descriptor lives as long as the object, so a push racing with the
    // close can never write to a descriptor number that was reused meanwhile.
    ~Connection();
    bool Send(const std::string& frame);
    void Close();  // wakes the reader
  };

  void AcceptLoop();
  void Serve(const std::shared_ptr<Connection>& connection);
  void ReapFinished();
  void Log(const std::string& line);

  LogSink log_;
  LoginService service_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex connectionsLock_;
  std::map<ConnectionId, std::shared_ptr<Connection>> connections_;
  ConnectionId nextId_ = 1;
};

}  // namespace zemdemo
