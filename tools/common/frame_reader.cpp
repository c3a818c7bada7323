// The shared receive loop of the demo's client and server.
#include "common/frame_reader.h"

namespace zemtools {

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
  long long idle = 0;
  while (!stop) {
    std::size_t received = 0;
    switch (Receive(socket, chunk, sizeof chunk, received)) {
      case ReceiveStatus::Data:
        break;
      case ReceiveStatus::Closed:
        return ReadEnd::Closed;
      case ReceiveStatus::Failed:
        return stop ? ReadEnd::Stopped : ReadEnd::Failed;
      case ReceiveStatus::TimedOut:
        idle += limits.pollMilliseconds;
        if (limits.idleMilliseconds > 0 && idle >= limits.idleMilliseconds) return ReadEnd::Idle;
        continue;
    }
    idle = 0;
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
    }
    if (lines.Overflowed()) return ReadEnd::Overflow;
  }
  return ReadEnd::Stopped;
}

}  // namespace zemtools
