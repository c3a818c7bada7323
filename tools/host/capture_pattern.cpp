// Capture's expressions: RE2 where the build has it (every native build). A
// build without it (the Windows cross build, whose dependency set lacks RE2)
// falls back to std::regex with the searched text bounded.
#include "host/capture_pattern.h"

#if defined(ZEMLOGIN_HOST_HAVE_RE2)
#include <re2/re2.h>
#else
#include <regex>
#endif

namespace zemhost {

#if defined(ZEMLOGIN_HOST_HAVE_RE2)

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

#else

struct CapturePattern::Engine {
  std::regex re;
};

bool CapturePattern::Compile(const std::string& pattern, std::string& error) {
  try {
    engine_ = std::make_unique<Engine>(Engine{std::regex(pattern, std::regex::ECMAScript)});
    return true;
  } catch (const std::regex_error& e) {
    error = e.what();
    return false;
  }
}

std::optional<std::string> CapturePattern::Find(const std::string& text) const {
  if (!engine_) return std::nullopt;
  // std::regex backtracks and recurses; it is only ever given a short text.
  const std::string bounded = text.substr(0, 256);
  std::smatch groups;
  try {
    if (!std::regex_search(bounded, groups, engine_->re)) return std::nullopt;
  } catch (const std::regex_error&) {
    return std::nullopt;
  }
  return groups.size() > 1 ? groups[1].str() : groups[0].str();
}

#endif

bool CapturePattern::LinearTime() {
#if defined(ZEMLOGIN_HOST_HAVE_RE2)
  return true;
#else
  return false;
#endif
}

CapturePattern::CapturePattern() = default;
CapturePattern::~CapturePattern() = default;

}  // namespace zemhost
