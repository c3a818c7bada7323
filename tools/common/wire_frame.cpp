// Encoding and decoding of the demo's line frames.
#include "common/wire_frame.h"

#include <json/value.h>

#include "common/json_line.h"

namespace zemtools {

// Turns a request id and packet text into one JSON line and back, and cuts a received byte stream
// into such lines. Received bytes go through LineBuffer::Append into a queue that NextItem or Next
// empties, and the text of a Line item is what DecodeFrame takes. PeekReqId serves lines too long
// to keep, working on the head that LineBuffer saved. Both readers of ids go through
// ParseDecimalU64, so they accept the same range.
std::string EncodeFrame(std::uint64_t reqId, std::string_view data) {
  std::string line =
      "{\"reqId\":\"" + std::to_string(reqId) + "\",\"data\":" + JsonQuote(data) + "}";
  line += '\n';
  return line;
}

std::optional<std::uint64_t> ParseDecimalU64(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Refuses a digit that would overflow before multiplying. With 1844674407370955161 read so
    // far, a 5 gives UINT64_MAX and passes, while a 6 lowers the bound to 1844674407370955160 and
    // is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<Frame> DecodeFrame(std::string_view line, std::string& error) {
  Json::Value root;
  std::string why;
  if (!ParseStrictJson(line, root, &why)) {
    error = "frame is not JSON: " + why;
    return std::nullopt;
  }
  // Checked before the lookups because JsonCpp's operator[] needs an object; on this non-const
  // value it adds a null for a missing member, which the isString tests then refuse.
  if (!root.isObject()) {
    error = "frame is not an object";
    return std::nullopt;
  }
  const Json::Value& id = root["reqId"];
  const Json::Value& data = root["data"];
  if (!id.isString()) {
    error = "frame has no reqId string";
    return std::nullopt;
  }
  if (!data.isString()) {
    error = "frame has no data string";
    return std::nullopt;
  }
  const auto reqId = ParseDecimalU64(id.asString());
  if (!reqId) {
    error = "reqId is not a decimal uint64";
    return std::nullopt;
  }
  return Frame{*reqId, data.asString()};
}

std::optional<std::uint64_t> PeekReqId(std::string_view head) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
  };
  auto take = [&](std::string_view word) {
    blanks();
    if (head.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  };
  if (!take("{") || !take("\"reqId\"") || !take(":") || !take("\"")) return std::nullopt;
  const std::size_t start = i;
  while (i < head.size() && head[i] >= '0' && head[i] <= '9') ++i;
  // Without the closing quote the digits may have been cut short, and a shortened id would name
  // another request.
  if (i >= head.size() || head[i] != '"') return std::nullopt;
  return ParseDecimalU64(head.substr(start, i - start));
}

void LineBuffer::Append(const char* bytes, std::size_t count) {
  std::string_view in(bytes, count);
  while (!in.empty() && !overflowed_) {
    const auto newline = in.find('\n');
    const std::string_view part =
        in.substr(0, newline == std::string_view::npos ? in.size() : newline);
    if (skipping_) {
      skipped_ += part.size();
    } else {
      // Never more than one byte over the limit is kept.
      const std::size_t room = limit_ + 1 - pending_.size();
      pending_.append(part.substr(0, room));
      if (pending_.size() > limit_) {
        skipping_ = true;
        head_ = pending_.substr(0, kOversizedHeadBytes);
        // Counts the whole line so far: with 65530 bytes pending, a part of 100 finds room for 7,
        // so 65537 + 93 = 65630.
        skipped_ = pending_.size() + (part.size() > room ? part.size() - room : 0);
        std::string().swap(pending_);
      }
    }
    if (skipping_ && skipped_ > kMaxDiscardBytes) {
      overflowed_ = true;
      // Lines already complete but not yet fetched are dropped too, and nothing clears the flag
      // afterwards.
      ready_.clear();
      return;
    }
    if (newline == std::string_view::npos) return;
    Item item;
    if (skipping_) {
      item.kind = Item::Kind::Oversized;
      item.text = std::move(head_);
      item.length = skipped_;
      skipping_ = false;
      head_.clear();
      skipped_ = 0;
    } else {
      item.length = pending_.size();
      if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
      item.text = std::move(pending_);
      pending_.clear();
    }
    ready_.push_back(std::move(item));
    in.remove_prefix(newline + 1);
  }
}

std::optional<LineBuffer::Item> LineBuffer::NextItem() {
  if (overflowed_ || ready_.empty()) return std::nullopt;
  Item item = std::move(ready_.front());
  ready_.pop_front();
  return item;
}

std::optional<std::string> LineBuffer::Next() {
  while (auto item = NextItem())
    if (item->kind == Item::Kind::Line) return std::move(item->text);
  return std::nullopt;
}

}  // namespace zemtools
