// Capture's expressions on RE2, in every build (Debian's libre2-dev natively,
// the same Debian sources cross-built by scripts/windows/build-deps.sh for
// Windows).
#include "host/capture_pattern.h"

#include <re2/re2.h>

namespace zemhost {

struct CapturePattern::Engine {
  explicit Engine(const std::string& pattern) : re(pattern, Options()) {}
  static RE2::Options Options() {
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(8 << 20);  // bounds the compiled program, not the time
    return options;
  }
  RE2 re;
};

bool CapturePattern::Compile(const std::string& pattern, std::string& error) {
  engine_ = std::make_unique<Engine>(pattern);
  if (engine_->re.ok()) return true;
  error = engine_->re.error();
  engine_.reset();
  return false;
}

std::optional<std::string> CapturePattern::Find(const std::string& text) const {
  if (!engine_) return std::nullopt;
  const int groups = engine_->re.NumberOfCapturingGroups();
  re2::StringPiece found[2];
  const int wanted = groups > 0 ? 2 : 1;
  if (!engine_->re.Match(text, 0, text.size(), RE2::UNANCHORED, found, wanted)) return std::nullopt;
  const re2::StringPiece& value = found[wanted - 1];
  return std::string(value.data() ? value.data() : "", value.size());
}

CapturePattern::CapturePattern() = default;
CapturePattern::~CapturePattern() = default;

}  // namespace zemhost
