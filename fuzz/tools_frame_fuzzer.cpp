// Fuzzes the demo's frame decoding as both ends run it: bytes split into lines
// in chunks the input chooses, each line decoded. Oracles: no crash; a decoded
// frame encodes and decodes to itself; an oversized line is reported with its
// full length and never kept whole; a frame head's request id, when read, is
// the one the line's frame would decode to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/wire_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the chunk size; a small line limit reaches the
  // oversized path with short inputs.
  const std::size_t chunk = 1 + data[0] % 64;
  const std::size_t limit = data[0] & 0x80 ? 32 : zemtools::kMaxFrameBytes;
  zemtools::LineBuffer lines(limit);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t count = size - 1;
  for (std::size_t at = 0; at < count; at += chunk) {
    lines.Append(bytes + at, at + chunk > count ? count - at : chunk);
    while (auto item = lines.NextItem()) {
      if (item->kind == zemtools::LineBuffer::Item::Kind::Oversized) {
        if (item->length <= limit || item->text.size() > zemtools::LineBuffer::kOversizedHeadBytes)
          std::abort();
        (void)zemtools::PeekReqId(item->text);
        continue;
      }
      if (item->text.size() > limit) std::abort();
      std::string why;
      const auto frame = zemtools::DecodeFrame(item->text, why);
      const auto peeked = zemtools::PeekReqId(item->text);
      if (!frame) {
        if (why.empty()) std::abort();
        continue;
      }
      if (peeked && *peeked != frame->reqId) std::abort();
      std::string encoded = zemtools::EncodeFrame(frame->reqId, frame->data);
      encoded.pop_back();  // the newline
      const auto again = zemtools::DecodeFrame(encoded, why);
      if (!again || again->reqId != frame->reqId || again->data != frame->data) std::abort();
      if (zemtools::PeekReqId(encoded) != frame->reqId) std::abort();
    }
  }
  return 0;
}
