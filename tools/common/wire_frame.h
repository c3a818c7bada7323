// The demo's TCP framing: one JSON object per line carrying a request id and a packet.
//
//   {"reqId":"<decimal uint64>","data":"<packet text>"}\n
//
// The host wraps every packet the SDK hands out this way, and the server answers
// with the same framing and the same reqId; unsolicited pushes use reqId "0".
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

// The request id at the start of a frame line, as EncodeFrame writes it
// (`{"reqId":"<digits>"`), read from the first bytes alone: what an oversized
// frame can still be answered by.
std::optional<std::uint64_t> PeekReqId(std::string_view head);

// Splits a byte stream into lines, holding at most kMaxFrameBytes of one line.
// A longer line is not kept: its first kOversizedHeadBytes are, the rest is
// counted and discarded up to its newline, and it comes out as an Oversized
// item. A line that goes on past kMaxDiscardBytes is an overflow: the buffer
// stops yielding, since the stream can no longer be trusted to be in step.
class LineBuffer {
 public:
  static constexpr std::size_t kOversizedHeadBytes = 256;
  static constexpr std::size_t kMaxDiscardBytes = 1024 * 1024;

  struct Item {
    enum class Kind { Line, Oversized } kind = Kind::Line;
    std::string text;        // the line without "\n" (and a "\r" before it); for Oversized its head
    std::size_t length = 0;  // the whole line's length
  };

  explicit LineBuffer(std::size_t limit = kMaxFrameBytes) : limit_(limit) {}
  void Append(const char* bytes, std::size_t count);
  // The next complete item, oldest first.
  std::optional<Item> NextItem();
  // The next line that fits; an oversized line in between is dropped.
  std::optional<std::string> Next();
  bool Overflowed() const { return overflowed_; }

 private:
  const std::size_t limit_;
  std::string pending_;
  bool skipping_ = false;
  std::string head_;
  std::size_t skipped_ = 0;
  std::deque<Item> ready_;
  bool overflowed_ = false;
};

}  // namespace zemtools
