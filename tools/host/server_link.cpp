// TCP client side of the demo's line frames.
#include "host/server_link.h"

#include <cerrno>

#include <sys/socket.h>

#include "common/socket_io.h"
#include "common/wire_frame.h"

namespace zemhost {

ServerLink::~ServerLink() { Stop(); }

bool ServerLink::Connect(const std::string& host, std::uint16_t port, FrameHandler onFrame,
                         ClosedHandler onClosed, std::string& error) {
  if (fd_ >= 0) {
    error = "already connected";
    return false;
  }
  fd_ = zemtools::ConnectTcp(host, port, error);
  if (fd_ < 0) return false;
  zemtools::SetSendTimeout(fd_, 5000);
  onFrame_ = std::move(onFrame);
  onClosed_ = std::move(onClosed);
  open_ = true;
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

bool ServerLink::Send(std::uint64_t reqId, const std::string& data) {
  if (!open_) return false;
  std::lock_guard<std::mutex> guard(writeLock_);
  return zemtools::SendAll(fd_, zemtools::EncodeFrame(reqId, data));
}

void ServerLink::Stop() {
  if (fd_ < 0) return;
  stopping_ = true;
  open_ = false;
  ::shutdown(fd_, SHUT_RDWR);  // wakes the reader
  if (reader_.joinable()) reader_.join();
  zemtools::CloseSocket(fd_);
  fd_ = -1;
}

void ServerLink::ReadLoop() {
  zemtools::LineBuffer lines;
  char chunk[4096];
  std::string reason;
  while (!stopping_) {
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lines.Append(chunk, static_cast<size_t>(n));
    while (auto line = lines.Next()) {
      if (line->empty()) continue;
      std::string why;
      const auto frame = zemtools::DecodeFrame(*line, why);
      if (!frame) {
        reason = "unreadable frame from the server: " + why;
        break;
      }
      onFrame_(frame->reqId, frame->data);
    }
    if (!reason.empty()) break;
    if (lines.Overflowed()) {
      reason = "line from the server too long";
      break;
    }
  }
  open_ = false;
  if (!reason.empty()) ::shutdown(fd_, SHUT_RDWR);
  if (!stopping_ && onClosed_) onClosed_(reason);
}

}  // namespace zemhost
