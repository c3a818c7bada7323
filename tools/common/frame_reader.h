// The read loop the demo's client and server share: receive, split into lines,
// decode frames, until the stream ends, goes wrong, idles too long or is stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/socket_io.h"
#include "common/wire_frame.h"

namespace zemtools {

enum class ReadEnd {
  Closed,    // the peer ended the stream
  Failed,    // the connection broke (reset, or a receive error)
  Overflow,  // a line went on past LineBuffer::kMaxDiscardBytes
  Idle,      // no whole frame arrived for the idle limit
  Stopped,   // `stop` was set, or a handler asked to stop
};

const char* Describe(ReadEnd end);

struct FrameHandlers {
  // Each decoded frame; false stops reading.
  std::function<bool(const Frame& frame)> frame;
  // A line that is not a frame, and why; false stops reading.
  std::function<bool(const std::string& why)> bad;
  // A line over kMaxFrameBytes, already discarded: its request id if its head
  // shows one, and its length; false stops reading. Without it, Stopped.
  std::function<bool(std::optional<std::uint64_t> reqId, std::size_t length)> oversized;
};

struct ReadLimits {
  // How often a blocked receive looks at `stop`.
  int pollMilliseconds = 250;
  // How long a frame may take to arrive whole, counted from the last one (or
  // the start); bytes that complete none do not count. 0: no limit.
  int idleMilliseconds = 0;
};

// Sets the socket's receive time-out to the poll interval and reads until one
// of the ends above. Blank lines are skipped.
ReadEnd ReadFrames(SocketHandle socket, const std::atomic<bool>& stop, const ReadLimits& limits,
                   const FrameHandlers& handlers);

}  // namespace zemtools
