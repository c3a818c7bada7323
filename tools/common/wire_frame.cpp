// Encoding and decoding of the demo's line frames.
#include "common/wire_frame.h"

#include <json/value.h>

#include "common/json_line.h"

namespace zemtools {

std::string EncodeFrame(std::uint64_t reqId, std::string_view data) {
  std::string line = "{\"reqId\":\"" + std::to_string(reqId) + "\",\"data\":" + JsonQuote(data) + "}";
  line += '\n';
  return line;
}

std::optional<std::uint64_t> ParseDecimalU64(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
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

void LineBuffer::Append(const char* bytes, std::size_t count) {
  if (overflowed_) return;
  pending_.append(bytes, count);
}

std::optional<std::string> LineBuffer::Next() {
  if (overflowed_) return std::nullopt;
  const auto end = pending_.find('\n', scanned_);
  if (end == std::string::npos) {
    scanned_ = pending_.size();
    if (pending_.size() > kMaxFrameBytes) {
      overflowed_ = true;
      pending_.clear();
    }
    return std::nullopt;
  }
  if (end > kMaxFrameBytes) {
    overflowed_ = true;
    pending_.clear();
    return std::nullopt;
  }
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  scanned_ = 0;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace zemtools
