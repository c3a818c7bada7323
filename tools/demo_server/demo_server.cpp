// The demo server's listener, connection threads and the reaper that joins
// each connection's thread as soon as it ends.
#include "demo_server/demo_server.h"

#include <chrono>

#include "common/frame_reader.h"
#include "common/json_line.h"
#include "common/wire_frame.h"

namespace zemdemo {
namespace {

// Accepts loopback connections and serves each on a thread of its own, which reads frames, passes
// them to the login service and writes back replies and pushes. AcceptLoop enters a connection in
// the map, Serve takes it out when its reader ends, and ReapLoop joins the finished thread. The
// map, the list of finished threads and the reaper's stop flag are shared under connectionsLock_.
// Whoever removes a connection from the map, Serve or Stop, decides who joins its thread.
std::string ErrorFrame(std::uint64_t reqId, const std::string& errcode,
                       const std::string& description) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "error";
  packet["errcode"] = errcode;
  packet["description"] = description;
  return zemtools::EncodeFrame(reqId, zemtools::CompactJson(packet));
}

}  // namespace

// Runs when the last shared_ptr goes, be it the map's, the serving thread's or that of a push in
// flight.
DemoServer::Connection::~Connection() {
  if (reset)
    zemtools::ResetSocket(socket);
  else
    zemtools::CloseSocket(socket);
}

bool DemoServer::Connection::Send(const std::string& frame) {
  // Replies come from the connection's own thread and pushes from other threads; the lock keeps
  // their frames from mixing on the wire.
  std::lock_guard<std::mutex> guard(writeLock);
  if (zemtools::SendAll(socket, frame)) return true;
  // A failed write may have left half a frame behind, so the stream is ended, which also wakes the
  // connection's reader.
  Close();
  return false;
}

void DemoServer::Connection::Close() { zemtools::ShutdownSocket(socket); }

DemoServer::DemoServer(LogSink log, ServerLimits limits) : log_(std::move(log)), limits_(limits) {}

DemoServer::~DemoServer() { Stop(); }

void DemoServer::Log(const std::string& line) {
  if (log_) log_(line);
}

bool DemoServer::Start(std::uint16_t port, std::string& error) {
  if (listener_ != zemtools::kNoSocket) {
    error = "already running";
    return false;
  }
  listener_ = zemtools::ListenLoopback(port, 16, port_, error);
  if (listener_ == zemtools::kNoSocket) return false;
  // Both flags are still set after an earlier Stop, so they are cleared before the new threads can
  // read them.
  stopping_ = false;
  reaperStop_ = false;
  reaper_ = std::thread([this] { ReapLoop(); });
  acceptor_ = std::thread([this] { AcceptLoop(); });
  Log("listening on 127.0.0.1:" + std::to_string(port_));
  return true;
}

// The order matters: once the acceptor is joined no connection can be added, and once the
// connection threads are joined the reaper can get no more work. Must not run on one of the
// server's own threads, for instance from the log sink, since that thread would have to join
// itself.
void DemoServer::Stop() {
  if (listener_ == zemtools::kNoSocket) return;
  stopping_ = true;
  // Wakes accept(): a shut-down listener on POSIX, a closed one on Windows.
  zemtools::ShutdownSocket(listener_);
#if defined(_WIN32)
  zemtools::CloseSocket(listener_);
#endif
  acceptor_.join();
#if !defined(_WIN32)
  // Closed after the join, so the descriptor number cannot be reused while the acceptor may still
  // pass it to Accept.
  zemtools::CloseSocket(listener_);
#endif
  listener_ = zemtools::kNoSocket;
  std::map<ConnectionId, std::shared_ptr<Connection>> remaining;
  {
    std::lock_guard<std::mutex> guard(connectionsLock_);
    // With the map empty, the erase at the end of Serve finds nothing and leaves the thread handle
    // in place for the join below. That join runs without the lock, because Serve needs it to
    // finish.
    remaining.swap(connections_);
  }
  for (auto& [id, connection] : remaining) connection->Close();
  for (auto& [id, connection] : remaining) connection->thread.join();
  {
    std::lock_guard<std::mutex> guard(connectionsLock_);
    // Set under the lock so the reaper cannot miss the wake-up between testing its condition and
    // going to sleep.
    reaperStop_ = true;
  }
  finishedChanged_.notify_all();
  reaper_.join();
  Log("stopped");
}

std::size_t DemoServer::ConnectionCount() {
  std::lock_guard<std::mutex> guard(connectionsLock_);
  return connections_.size();
}

void DemoServer::ReapLoop() {
  std::unique_lock<std::mutex> guard(connectionsLock_);
  while (true) {
    finishedChanged_.wait(guard, [&] { return reaperStop_ || !finished_.empty(); });
    std::vector<std::thread> ended;
    ended.swap(finished_);
    // Joining happens unlocked: a thread in the list may still be on its way out, and other
    // connections need the lock meanwhile.
    guard.unlock();
    for (std::thread& thread : ended) thread.join();
    guard.lock();
    // Looks again after relocking, since more threads may have been handed over during the joins.
    if (reaperStop_ && finished_.empty()) return;
  }
}

void DemoServer::AcceptLoop() {
  while (!stopping_) {
    bool fatal = false;
    const zemtools::SocketHandle socket = zemtools::Accept(listener_, fatal);
    if (socket == zemtools::kNoSocket) {
      if (stopping_ || fatal) return;
      // Out of descriptors or similar: back off instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    zemtools::SetSendTimeout(socket, 2000);
    zemtools::SetNoDelay(socket);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    std::lock_guard<std::mutex> guard(connectionsLock_);
    if (connections_.size() >= limits_.maxConnections) {
      zemtools::SendAll(socket, ErrorFrame(0, "503", "too many connections"));
      Log("connection refused: too many connections");
      continue;  // the socket closes with `connection`
    }
    connection->id = nextId_++;
    connections_[connection->id] = connection;
    // Started while the lock is held, so the handle is stored before Serve can reach its end and
    // move it out.
    connection->thread = std::thread([this, connection] { Serve(connection); });
  }
}

void DemoServer::Answer(Connection& connection, const std::string& who, std::uint64_t reqId,
                        const std::string& data) {
  if (limits_.replyDelayMilliseconds > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(limits_.replyDelayMilliseconds));
  Outcome outcome = service_.Handle(connection.id, data);
  Log(who + ": " + outcome.logLine);
  connection.Send(zemtools::EncodeFrame(reqId, zemtools::CompactJson(outcome.reply)));
  for (const Push& push : outcome.pushes) {
    std::shared_ptr<Connection> target;
    {
      std::lock_guard<std::mutex> guard(connectionsLock_);
      const auto found = connections_.find(push.to);
      if (found != connections_.end()) target = found->second;
    }
    if (target) target->Send(zemtools::EncodeFrame(0, zemtools::CompactJson(push.packet)));
  }
}

void DemoServer::Serve(const std::shared_ptr<Connection>& connection) {
  const std::string who = "conn " + std::to_string(connection->id);
  Log(who + ": connected");
  int badInARow = 0;
  zemtools::FrameHandlers handlers;
  handlers.frame = [&](const zemtools::Frame& frame) {
    badInARow = 0;
    if (frame.reqId == 0) {
      connection->Send(ErrorFrame(0, "400", "reqId 0 is reserved for pushes"));
      return true;
    }
    Answer(*connection, who, frame.reqId, frame.data);
    return true;
  };
  handlers.bad = [&](const std::string& why) {
    Log(who + ": bad frame: " + why);
    connection->Send(ErrorFrame(0, "400", why));
    // With the default limit of 16, the 15th bad frame in a row is still tolerated and the 16th
    // ends the connection; a well-formed frame in between restarts the count.
    if (++badInARow < limits_.maxBadFramesInARow) return true;
    Log(who + ": too many bad frames, closing");
    return false;
  };
  handlers.oversized = [&](std::optional<std::uint64_t> reqId, std::size_t length) {
    // The line was never held whole; a frame that says whose it is gets its
    // request failed, anything else is junk and counts as a bad frame.
    const std::string what = "frame of " + std::to_string(length) + " bytes is over the limit of " +
                             std::to_string(zemtools::kMaxFrameBytes);
    Log(who + ": " + what);
    if (reqId && *reqId != 0) {
      badInARow = 0;
      connection->Send(ErrorFrame(*reqId, "413", what));
      return true;
    }
    connection->Send(ErrorFrame(0, "413", what));
    return ++badInARow < limits_.maxBadFramesInARow;
  };
  zemtools::ReadLimits limits;
  limits.idleMilliseconds = limits_.idleMilliseconds;
  // Keeps the poll interval no longer than the idle limit; an idle limit of 0 leaves it unchanged.
  if (limits.idleMilliseconds > 0 && limits.idleMilliseconds < limits.pollMilliseconds)
    limits.pollMilliseconds = limits.idleMilliseconds;
  const zemtools::ReadEnd end =
      zemtools::ReadFrames(connection->socket, stopping_, limits, handlers);
  if (end == zemtools::ReadEnd::Overflow) {
    Log(who + ": line longer than " + std::to_string(zemtools::LineBuffer::kMaxDiscardBytes) +
        " bytes, resetting");
    connection->Send(ErrorFrame(0, "413", "line too long"));
    connection->reset = true;  // what the peer still sends is refused, not read
  } else if (end == zemtools::ReadEnd::Idle) {
    Log(who + ": idle, closing");
    connection->Send(ErrorFrame(0, "408", "idle for too long"));
  }
  service_.Disconnected(connection->id);
  if (!connection->reset) connection->Close();
  Log(who + ": closed");
  // Hands this thread to the reaper and lets go of the connection at once,
  // unless Stop already took it over (then Stop joins it).
  std::lock_guard<std::mutex> guard(connectionsLock_);
  if (connections_.erase(connection->id) != 0) {
    // The handle must leave the Connection, which may be destroyed on this very thread: destroying
    // a joinable std::thread terminates the program.
    finished_.push_back(std::move(connection->thread));
    finishedChanged_.notify_all();
  }
}

}  // namespace zemdemo
