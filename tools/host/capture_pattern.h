// The regular expression of Capture, run by a linear-time engine (RE2): a
// pattern from a script cannot make a search backtrack without bound.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zemhost {

class CapturePattern {
 public:
  CapturePattern();
  ~CapturePattern();
  CapturePattern(const CapturePattern&) = delete;
  CapturePattern& operator=(const CapturePattern&) = delete;

  // False, with `error`, when `pattern` is not an expression the engine takes.
  bool Compile(const std::string& pattern, std::string& error);
  // The first group of the leftmost match in `text` (the whole match when the
  // pattern has no group); nothing when it does not match.
  std::optional<std::string> Find(const std::string& text) const;

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace zemhost
