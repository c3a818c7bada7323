// TCP client side of the demo's line frames, with reconnection.
#include "host/server_link.h"

#include <algorithm>

#include "common/frame_reader.h"
#include "common/wire_frame.h"

namespace zemhost {

// Keeps one TCP connection alive and reads it on a thread of its own. Connect makes the first
// connection on the caller's thread and then starts Run, which delivers frames, reports a loss and
// retries until it succeeds or Stop is called. Send runs on the callers' threads and shares
// socket_ with Run under lock_.
ServerLink::~ServerLink() { Stop(); }

bool ServerLink::Connect(const std::string& host, std::uint16_t port, FrameHandler onFrame,
                         StatusHandler onStatus, std::string& error) {
  // The thread also exists while the link is down and retrying, so a second Connect is refused
  // until Stop has been called.
  if (thread_.joinable()) {
    error = "already connected";
    return false;
  }
  const zemtools::SocketHandle socket = zemtools::ConnectTcp(host, port, error);
  if (socket == zemtools::kNoSocket) return false;
  zemtools::SetSendTimeout(socket, 5000);
  host_ = host;
  port_ = port;
  onFrame_ = std::move(onFrame);
  onStatus_ = std::move(onStatus);
  socket_ = socket;
  stopping_ = false;
  // Started last, because Run uses the handlers, the address and the socket set above.
  thread_ = std::thread([this] { Run(); });
  return true;
}

ServerLink::SendResult ServerLink::Send(std::uint64_t reqId, const std::string& data) {
  const std::string frame = zemtools::EncodeFrame(reqId, data);
  // The server reads at most this much of a line; sending more only gets the
  // request refused, so it is refused here, before it costs the connection.
  if (frame.size() - 1 > zemtools::kMaxFrameBytes) return SendResult::TooLarge;
  // Held during the whole send, so frames from two threads cannot interleave and Run cannot close
  // the socket halfway through one.
  std::lock_guard<std::mutex> guard(lock_);
  if (socket_ == zemtools::kNoSocket || stopping_) return SendResult::Down;
  return zemtools::SendAll(socket_, frame) ? SendResult::Sent : SendResult::Down;
}

// Must not be called from a handler: those run on the link's thread, which cannot join itself.
void ServerLink::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    zemtools::ShutdownSocket(socket_);  // wakes the reader
  }
  stopped_.notify_all();
  // The socket is closed only after the join, when the reader can no longer be using it.
  thread_.join();
  zemtools::CloseSocket(socket_);
  socket_ = zemtools::kNoSocket;
}

// Stop's notification ends the wait early, so stopping does not have to sit out a retry delay.
bool ServerLink::Pause(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> guard(lock_);
  stopped_.wait_for(guard, delay, [&] { return stopping_.load(); });
  return !stopping_;
}

void ServerLink::Run() {
  while (!stopping_) {
    std::string reason;
    zemtools::FrameHandlers handlers;
    handlers.frame = [&](const zemtools::Frame& frame) {
      onFrame_(frame.reqId, frame.data);
      return true;
    };
    handlers.bad = [&](const std::string& why) {
      reason = "unreadable frame from the server: " + why;
      return false;
    };
    handlers.oversized = [&](std::optional<std::uint64_t>, std::size_t length) {
      reason = "a line of " + std::to_string(length) + " bytes from the server is over the limit";
      return false;
    };
    const zemtools::ReadEnd end =
        zemtools::ReadFrames(socket_, stopping_, zemtools::ReadLimits{}, handlers);
    // Stop's shutdown ends the read as well; that is no lost connection, so no status is reported.
    if (stopping_) return;
    if (reason.empty())
      reason = end == zemtools::ReadEnd::Closed
                   ? "the server closed the connection"
                   : std::string("the connection to the server: ") + zemtools::Describe(end);
    {
      std::lock_guard<std::mutex> guard(lock_);
      zemtools::CloseSocket(socket_);
      socket_ = zemtools::kNoSocket;
    }
    // Called without lock_, so a handler that calls Send does not deadlock.
    onStatus_(false, reason);
    // The waits run 100, 200, 400, 800, 1600 and then 2000 ms, and start again at 100 after the
    // next loss.
    auto delay = kFirstRetry;
    while (true) {
      if (!Pause(delay)) return;
      std::string error;
      const zemtools::SocketHandle socket = zemtools::ConnectTcp(host_, port_, error);
      if (socket != zemtools::kNoSocket) {
        zemtools::SetSendTimeout(socket, 5000);
        {
          std::lock_guard<std::mutex> guard(lock_);
          // Stop may have run during ConnectTcp, when socket_ did not yet hold this socket to shut
          // down. Reading from it now would leave Stop waiting in join.
          if (stopping_) {
            zemtools::CloseSocket(socket);
            return;
          }
          socket_ = socket;
        }
        onStatus_(true, "");
        break;
      }
      delay = std::min(delay * 2, kLongestRetry);
    }
  }
}

}  // namespace zemhost
