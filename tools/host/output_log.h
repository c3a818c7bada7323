// The host's standard output: one JSON object per line, printed whole under a
// lock (events arrive on several threads), with events and results kept for
// Wait, Expect and Capture.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "common/json_line.h"

namespace zemhost {

// How the lines reach the reader: JSON lines for programs (the default), or one
// readable line per step and check for a person watching the tour.
struct Presentation {
  bool steps = false;    // readable lines instead of JSON
  bool verbose = false;  // steps: also every event, packet, log and info line
  bool color = false;    // steps: ANSI colours (a terminal)
};

class OutputLog {
 public:
  explicit OutputLog(std::FILE* out = stdout, Presentation how = {}) : out_(out), how_(how) {}

  // An event or a query result: printed and kept for matching.
  void Record(const zemtools::JsonLine& line);
  // Anything else the host says (echoes, expectation outcomes): printed only.
  void Print(const zemtools::JsonLine& line);
  // A line of plain text for a person (interactive help), under the same lock.
  void Text(const std::string& text);
  // {"error":"<what>"}; counted.
  void Error(const std::string& what);

  // Waits up to `timeout` for a kept line that matches `pattern` and was not
  // matched before, oldest first; marks it matched and returns it.
  std::optional<Json::Value> Take(const Json::Value& pattern, std::chrono::milliseconds timeout);

  int ErrorCount() const;
  // Steps: prints "N of M checks passed" (checks are Expect, Capture and Wait
  // lines, and errors); nothing for JSON lines.
  void Summary();

 private:
  struct Kept {
    Json::Value value;
    bool taken = false;
  };

  void Write(const std::string& text);
  // The readable form of a printed line; empty to show nothing.
  std::string Readable(const Json::Value& line, bool kept);
  std::string Paint(const char* color, const std::string& text) const;
  // Steps: the finished step's one line ("ok" or "FAIL" and why), then forgets it.
  std::string FlushStep();

  std::FILE* out_;
  const Presentation how_;
  int passed_ = 0;
  int missed_ = 0;  // Wait lines that found nothing
  bool inStep_ = false;
  std::string step_;
  int stepPassed_ = 0;
  std::vector<std::string> stepFailures_;
  mutable std::mutex lock_;
  std::condition_variable added_;
  std::vector<Kept> kept_;
  int errors_ = 0;
};

}  // namespace zemhost
