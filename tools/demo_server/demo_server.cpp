// The demo server's listener and connection threads.
#include "demo_server/demo_server.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/json_line.h"
#include "common/socket_io.h"
#include "common/wire_frame.h"

namespace zemdemo {
namespace {

std::string ErrorFrame(std::uint64_t reqId, const std::string& description) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "error";
  packet["errcode"] = "400";
  packet["description"] = description;
  return zemtools::EncodeFrame(reqId, zemtools::CompactJson(packet));
}

}  // namespace

DemoServer::Connection::~Connection() { zemtools::CloseSocket(fd); }

bool DemoServer::Connection::Send(const std::string& frame) {
  std::lock_guard<std::mutex> guard(writeLock);
  if (zemtools::SendAll(fd, frame)) return true;
  Close();
  return false;
}

void DemoServer::Connection::Close() { ::shutdown(fd, SHUT_RDWR); }

DemoServer::DemoServer(LogSink log) : log_(std::move(log)) {}

DemoServer::~DemoServer() { Stop(); }

void DemoServer::Log(const std::string& line) {
  if (log_) log_(line);
}

bool DemoServer::Start(std::uint16_t port, std::string& error) {
  if (listenFd_ >= 0) {
    error = "already running";
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  stopping_ = false;
  acceptor_ = std::thread([this] { AcceptLoop(); });
  Log("listening on 127.0.0.1:" + std::to_string(port_));
  return true;
}

void DemoServer::Stop() {
  if (listenFd_ < 0) return;
  stopping_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);  // wakes accept()
  acceptor_.join();
  ::close(listenFd_);
  listenFd_ = -1;
  std::map<ConnectionId, std::shared_ptr<Connection>> remaining;
  {
    std::lock_guard<std::mutex> guard(connectionsLock_);
    remaining.swap(connections_);
  }
  for (auto& [id, connection] : remaining) connection->Close();
  for (auto& [id, connection] : remaining) connection->thread.join();
  Log("stopped");
}

void DemoServer::ReapFinished() {
  std::vector<std::shared_ptr<Connection>> finished;
  {
    std::lock_guard<std::mutex> guard(connectionsLock_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (it->second->done) {
        finished.push_back(it->second);
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& connection : finished) connection->thread.join();
}

void DemoServer::AcceptLoop() {
  while (!stopping_) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (stopping_) return;
      // Out of descriptors or similar: back off instead of spinning.
      ::usleep(100 * 1000);
      continue;
    }
    ReapFinished();
    zemtools::SetSendTimeout(fd, 2000);
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    std::lock_guard<std::mutex> guard(connectionsLock_);
    if (connections_.size() >= kMaxConnections) {
      zemtools::SendAll(fd, ErrorFrame(0, "too many connections"));
      Log("connection refused: too many connections");
      continue;  // the descriptor closes with `connection`
    }
    connection->id = nextId_++;
    connections_[connection->id] = connection;
    connection->thread = std::thread([this, connection] { Serve(connection); });
  }
}

void DemoServer::Serve(const std::shared_ptr<Connection>& connection) {
  const std::string who = "conn " + std::to_string(connection->id);
  Log(who + ": connected");
  zemtools::LineBuffer lines;
  int badInARow = 0;
  char chunk[4096];
  bool open = true;
  while (open) {
    const ssize_t n = ::recv(connection->fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lines.Append(chunk, static_cast<size_t>(n));
    while (auto line = lines.Next()) {
      if (line->empty()) continue;
      std::string why;
      const auto frame = zemtools::DecodeFrame(*line, why);
      if (!frame) {
        Log(who + ": bad frame: " + why);
        connection->Send(ErrorFrame(0, why));
        if (++badInARow >= kMaxBadFramesInARow) {
          Log(who + ": too many bad frames, closing");
          open = false;
          break;
        }
        continue;
      }
      badInARow = 0;
      if (frame->reqId == 0) {
        connection->Send(ErrorFrame(0, "reqId 0 is reserved for pushes"));
        continue;
      }
      Outcome outcome = service_.Handle(connection->id, frame->data);
      Log(who + ": " + outcome.logLine);
      connection->Send(zemtools::EncodeFrame(frame->reqId, zemtools::CompactJson(outcome.reply)));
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
    if (lines.Overflowed()) {
      Log(who + ": line longer than " + std::to_string(zemtools::kMaxFrameBytes) + " bytes, closing");
      connection->Send(ErrorFrame(0, "line too long"));
      break;
    }
  }
  service_.Disconnected(connection->id);
  connection->Close();
  Log(who + ": closed");
  connection->done = true;
}

}  // namespace zemdemo
