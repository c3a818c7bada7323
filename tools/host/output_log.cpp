// Printing, keeping and matching the host's output lines.
#include "host/output_log.h"

#include <algorithm>

#include "common/json_line.h"
#include "host/interrupt.h"
#include "host/pattern.h"

namespace zemhost {
namespace {

// How often a wait looks at the interrupt flag, which a signal handler cannot signal.
constexpr std::chrono::milliseconds kInterruptPoll{50};

}  // namespace

// Takes no lock itself: the caller must hold lock_, or lines from several threads could mix.
void OutputLog::Write(const std::string& text) { out_.WriteLine(text); }

// Wraps the text in an ANSI sequence and a reset, so "32;1" gives bold green. Without colour the
// text is returned unchanged.
std::string OutputLog::Paint(const char* color, const std::string& text) const {
  if (!how_.color) return text;
  return std::string("\033[") + color + "m" + text + "\033[0m";
}

namespace {

// The members of `line` other than `lead` as `key=value`, blank-separated.
std::string OtherMembers(const Json::Value& line, const char* lead) {
  std::string out;
  for (const std::string& key : line.getMemberNames()) {
    if (key == lead) continue;
    const Json::Value& v = line[key];
    out += (out.empty() ? "" : " ") + key + "=" +
           (v.isString() ? v.asString() : zemtools::CompactJson(v));
  }
  return out;
}

// `{"event":"OnLoginSuccess","uid":"10001"}` as `OnLoginSuccess uid=10001`.
std::string Brief(const Json::Value& pattern) {
  if (!pattern.isObject()) return zemtools::CompactJson(pattern);
  for (const char* lead : {"event", "result"}) {
    if (!pattern[lead].isString()) continue;
    const std::string rest = OtherMembers(pattern, lead);
    return zemtools::Excerpt(pattern[lead].asString() + (rest.empty() ? "" : " " + rest), 160);
  }
  return zemtools::Excerpt(OtherMembers(pattern, ""), 160);
}

// An error line's text, followed by its other members:
// `InitWrapper: no SDK library at /x (code=0 path=/x step=2)`.
std::string ErrorText(const Json::Value& line) {
  const std::string more = OtherMembers(line, "error");
  return line["error"].asString() + (more.empty() ? "" : " (" + more + ")");
}

}  // namespace

std::string OutputLog::Readable(const Json::Value& line, bool kept) {
  // Debug() has already decided that the line is wanted.
  if (line.isMember("debug")) return Paint("2", "      " + zemtools::CompactJson(line));
  const bool quiet = kept || line.isMember("info") || line.isMember("command");
  if (quiet) return how_.verbose ? Paint("2", "      " + zemtools::CompactJson(line)) : "";
  std::string detail;  // a check's own line, shown with --verbose
  // An error may carry members of its own (an initialisation's "step"), so it
  // is looked at before anything a member name could be taken for.
  if (line.isMember("error")) {
    stepFailures_.push_back(ErrorText(line));
    return "";
  }
  if (line.isMember("step")) {
    std::string out = FlushStep();
    step_ = line["step"].asString();
    inStep_ = true;
    return out;
  }
  if (line.isMember("expect")) {
    ++passed_, ++stepPassed_;
    detail = "ok  " + Brief(line["expect"]);
  } else if (line.isMember("captured")) {
    ++passed_, ++stepPassed_;
    detail = "ok  " + line["captured"].asString() + " = " + line["value"].asString();
  } else if (line.isMember("wait")) {
    if (line["found"].asBool()) {
      ++passed_, ++stepPassed_;
      detail = "ok  " + line["wait"].asString();
    } else {
      ++missed_;
      stepFailures_.push_back("no " + line["wait"].asString() + " event came");
    }
  } else if (line.isMember("help")) {
    return line["help"].asString();
  } else {
    return zemtools::CompactJson(line);
  }
  return how_.verbose && !detail.empty() ? Paint("2", "      " + detail) : "";
}

std::string OutputLog::FlushStep() {
  // Outside a step there is something to report only if an error or a missed wait came before the
  // first one.
  if (!inStep_ && stepFailures_.empty()) return "";
  const std::string name = inStep_ ? step_ : "(before the first step)";
  std::string out;
  if (stepFailures_.empty()) {
    out = Paint("32", "  ok    ") + name;
    if (stepPassed_ > 0)
      out += Paint(
          "2", " (" + std::to_string(stepPassed_) + (stepPassed_ == 1 ? " check)" : " checks)"));
  } else {
    out = Paint("31;1", "  FAIL  ") + name;
    for (const std::string& failure : stepFailures_) out += "\n        " + Paint("31", failure);
  }
  inStep_ = false;
  stepPassed_ = 0;
  stepFailures_.clear();
  return out;
}

void OutputLog::Summary() {
  if (!how_.steps) return;
  std::lock_guard<std::mutex> guard(lock_);
  // No further step line will come to end the last step, so it is flushed here, ahead of the
  // totals.
  if (const std::string last = FlushStep(); !last.empty()) Write(last);
  // Five passed checks, one error and one missed wait print "5 of 7 checks passed", in red because
  // the total differs from the passes.
  const int total = passed_ + static_cast<int>(errors_) + missed_;
  const std::string text =
      std::to_string(passed_) + " of " + std::to_string(total) + " checks passed";
  Write(Paint(total == passed_ ? "32;1" : "31;1", text));
}

void OutputLog::Text(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  Write(zemtools::SafeUtf8(text));
}

void OutputLog::Record(const zemtools::JsonLine& line) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!how_.steps)
      Write(line.Text());
    else if (const std::string text = Readable(line.Value(), true); !text.empty())
      Write(text);
    // Kept under the same lock as the printing, so the order for matching is the order on the
    // screen. The line is kept even when steps mode shows nothing.
    kept_.push_back(Kept{line.Value(), false});
  }
  // Wakes every waiter, since each may want a different pattern, and does so after the lock is
  // released so that they can take it.
  added_.notify_all();
}

void OutputLog::Print(const zemtools::JsonLine& line) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!how_.steps)
    Write(line.Text());
  else if (const std::string text = Readable(line.Value(), false); !text.empty())
    Write(text);
}

void OutputLog::Error(const std::string& what) {
  Error(zemtools::JsonLine().Add("error", zemtools::Excerpt(what, 1024)));
}

void OutputLog::Error(const zemtools::JsonLine& line) {
  std::lock_guard<std::mutex> guard(lock_);
  ++errors_;
  if (!how_.steps)
    Write(line.Text());
  else if (const std::string text = Readable(line.Value(), false); !text.empty())
    Write(text);
}

void OutputLog::Debug(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!debugView_) return;
  const zemtools::JsonLine line = zemtools::JsonLine().Add("debug", zemtools::Excerpt(text, 1024));
  if (!how_.steps)
    Write(line.Text());
  else if (const std::string readable = Readable(line.Value(), false); !readable.empty())
    Write(readable);
}

void OutputLog::SetDebugView(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  debugView_ = on;
}

bool OutputLog::DebugView() const {
  std::lock_guard<std::mutex> guard(lock_);
  return debugView_;
}

// An index into kept_, which only grows, so a mark stays valid for the life of the log.
std::size_t OutputLog::Mark() const {
  std::lock_guard<std::mutex> guard(lock_);
  return kept_.size();
}

// Needs lock_ held. It moves `scanned` past lines that do not match; they never need another look,
// because a kept value does not change and a taken line is never given back.
std::optional<Json::Value> OutputLog::TakeFrom(const Json::Value& pattern, std::size_t& scanned) {
  for (; scanned < kept_.size(); ++scanned) {
    Kept& k = kept_[scanned];
    if (!k.taken && PatternMatches(pattern, k.value)) {
      k.taken = true;
      return k.value;
    }
  }
  return std::nullopt;
}

std::optional<Json::Value> OutputLog::Take(const Json::Value& pattern,
                                           std::chrono::milliseconds timeout, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock<std::mutex> guard(lock_);
  std::size_t scanned = from;
  // The search comes before the interrupt and time checks, so a timeout of zero still finds a line
  // already kept. With 120 ms and no new lines, it looks at about 0, 50, 100 and 120 ms.
  while (true) {
    if (auto found = TakeFrom(pattern, scanned)) return found;
    if (InterruptRaised()) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    // A line that came in just as the time ran out is still seen above.
    added_.wait_until(guard, std::min(deadline, now + kInterruptPoll));
  }
}

// Missed waits are not included; they count only in the summary.
int OutputLog::ErrorCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return errors_;
}

}  // namespace zemhost
