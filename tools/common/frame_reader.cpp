// The shared receive loop of the demo's client and server.
#include "common/frame_reader.h"

#include <chrono>

namespace zemtools {

// Reads a socket until the stream ends, and passes what arrives to the caller's handlers. Received
// bytes go into a line buffer, each line taken from it is decoded, and the result goes to the
// frame, bad or oversized handler, any of which can end the loop by returning false. The stop flag
// is seen between receives, so the receive time-out bounds how late it is noticed. This function
// turns the returned reason into text for people.
const char* Describe(ReadEnd end) {
  switch (end) {
    case ReadEnd::Closed:
      return "closed by the peer";
    case ReadEnd::Failed:
      return "connection lost";
    case ReadEnd::Overflow:
      return "line too long";
    case ReadEnd::Idle:
      return "idle for too long";
    case ReadEnd::Stopped:
      return "stopped";
  }
  return "?";
}

ReadEnd ReadFrames(SocketHandle socket, const std::atomic<bool>& stop, const ReadLimits& limits,
                   const FrameHandlers& handlers) {
  SetReceiveTimeout(socket, limits.pollMilliseconds);
  LineBuffer lines;
  char chunk[4096];
  // Idle time runs from the last whole frame, so bytes that never complete
  // one (a client trickling spaces) cannot keep the connection.
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastFrame = Clock::now();
  const auto idle = [&] {
    return limits.idleMilliseconds > 0 &&
           Clock::now() - lastFrame >= std::chrono::milliseconds(limits.idleMilliseconds);
  };
  while (!stop) {
    std::size_t received = 0;
    switch (Receive(socket, chunk, sizeof chunk, received)) {
      case ReceiveStatus::Data:
        break;
      case ReceiveStatus::Closed:
        return ReadEnd::Closed;
      case ReceiveStatus::Failed:
        // A receive can fail because the socket was shut down in order to stop, so a set flag
        // turns the failure into a normal end.
        return stop ? ReadEnd::Stopped : ReadEnd::Failed;
      case ReceiveStatus::TimedOut:
        if (idle()) return ReadEnd::Idle;
        continue;
    }
    lines.Append(chunk, received);
    while (auto item = lines.NextItem()) {
      if (item->kind == LineBuffer::Item::Kind::Oversized) {
        if (!handlers.oversized || !handlers.oversized(PeekReqId(item->text), item->length))
          return ReadEnd::Stopped;
        continue;
      }
      if (item->text.empty()) continue;
      std::string why;
      const auto frame = DecodeFrame(item->text, why);
      if (frame ? !handlers.frame(*frame) : !handlers.bad(why)) return ReadEnd::Stopped;
      // Bad, blank and oversized lines do not renew the idle time.
      if (frame) lastFrame = Clock::now();
    }
    // Tested after the inner loop, so items already waiting are handled first.
    if (lines.Overflowed()) return ReadEnd::Overflow;
    // Needed here as well, because a peer that keeps sending never reaches the TimedOut branch.
    if (idle()) return ReadEnd::Idle;
  }
  return ReadEnd::Stopped;
}

}  // namespace zemtools
