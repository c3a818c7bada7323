// Printing, keeping and matching the host's output lines.
#include "host/output_log.h"

#include "host/pattern.h"

namespace zemhost {

void OutputLog::Write(const std::string& text) {
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);  // lines must reach a pipe as they happen
}

void OutputLog::Record(const zemtools::JsonLine& line) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    Write(line.Text());
    kept_.push_back(Kept{line.Value(), false});
  }
  added_.notify_all();
}

void OutputLog::Print(const zemtools::JsonLine& line) {
  std::lock_guard<std::mutex> guard(lock_);
  Write(line.Text());
}

void OutputLog::Error(const std::string& what) {
  std::lock_guard<std::mutex> guard(lock_);
  Write(zemtools::JsonLine().Add("error", what).Text());
  ++errors_;
}

std::optional<Json::Value> OutputLog::Take(const Json::Value& pattern, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock<std::mutex> guard(lock_);
  size_t scanned = 0;
  while (true) {
    for (; scanned < kept_.size(); ++scanned) {
      Kept& k = kept_[scanned];
      if (!k.taken && PatternMatches(pattern, k.value)) {
        k.taken = true;
        return k.value;
      }
    }
    if (added_.wait_until(guard, deadline) == std::cv_status::timeout) {
      // One last look: a line may have come in just as the time ran out.
      for (; scanned < kept_.size(); ++scanned) {
        Kept& k = kept_[scanned];
        if (!k.taken && PatternMatches(pattern, k.value)) {
          k.taken = true;
          return k.value;
        }
      }
      return std::nullopt;
    }
  }
}

int OutputLog::ErrorCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return errors_;
}

}  // namespace zemhost
