// The demo's TCP framing: one JSON object per line carrying a request id and a packet.
//
//   {"reqId":"<decimal uint64>","data":"<packet text>"}\n
//
// The host wraps every packet the SDK hands out this way, and the server answers
// with the same framing and the same reqId; unsolicited pushes use reqId "0".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zemtools {

// Longest line either side accepts, newline excluded.
inline constexpr std::size_t kMaxFrameBytes = 64 * 1024;

// The frame line for one packet, newline included.
std::string EncodeFrame(std::uint64_t reqId, std::string_view data);

struct Frame {
  std::uint64_t reqId = 0;
  std::string data;
};

// Reads one line (without its newline). On failure returns nothing and says why
// in `error`.
std::optional<Frame> DecodeFrame(std::string_view line, std::string& error);

// Decimal text of a uint64 with no sign, blank or leading '+'; nothing when it
// is empty, has other characters or does not fit.
std::optional<std::uint64_t> ParseDecimalU64(std::string_view text);

// Splits a byte stream into lines. A line longer than kMaxFrameBytes is an
// overflow: the buffer stops yielding lines, since the stream can no longer be
// trusted to be in step.
class LineBuffer {
 public:
  void Append(const char* bytes, std::size_t count);
  // The next complete line, without "\n" (and without a "\r" before it).
  std::optional<std::string> Next();
  bool Overflowed() const { return overflowed_; }

 private:
  std::string pending_;
  std::size_t scanned_ = 0;
  bool overflowed_ = false;
};

}  // namespace zemtools
