// The host's standard output: one JSON object per line, printed whole under a
// lock (events arrive on several threads), with events and results kept for
// Wait, Expect and Capture, and the bridge's debug lines while they are asked for.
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
#include "host/line_writer.h"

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
  explicit OutputLog(LineWriter& out, Presentation how = {}) : out_(out), how_(how) {}

  // An event or a query result: printed and kept for matching.
  void Record(const zemtools::JsonLine& line);
  // Anything else the host says (echoes, expectation outcomes): printed only.
  void Print(const zemtools::JsonLine& line);
  // A line of plain text for a person (interactive help), under the same lock.
  void Text(const std::string& text);
  // {"error":"<what>"}; counted.
  void Error(const std::string& what);
  // An error line with members of its own beside "error" (an initialisation's
  // step, path and code); counted.
  void Error(const zemtools::JsonLine& line);

  // A debug line of the bridge's: {"debug":"<text>"} while the debug view is
  // on, nothing otherwise. Not kept for matching.
  void Debug(const std::string& text);
  void SetDebugView(bool on);
  bool DebugView() const;

  // Where the lines kept from now on start: Take(..., Mark()) looks only at them.
  std::size_t Mark() const;
  // Waits up to `timeout` for a kept line that matches `pattern`, was kept at
  // or after `from` and was not matched before, oldest first; marks it matched
  // and returns it. Nothing when the time runs out or an interrupt is raised
  // (host/interrupt.h).
  std::optional<Json::Value> Take(const Json::Value& pattern, std::chrono::milliseconds timeout,
                                  std::size_t from = 0);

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
  // The first kept line from `scanned` on that matches and is not taken, taken.
  std::optional<Json::Value> TakeFrom(const Json::Value& pattern, std::size_t& scanned);
  // The readable form of a printed line; empty to show nothing.
  std::string Readable(const Json::Value& line, bool kept);
  std::string Paint(const char* color, const std::string& text) const;
  // Steps: the finished step's one line ("ok" or "FAIL" and why), then forgets it.
  std::string FlushStep();

  LineWriter& out_;
  const Presentation how_;
  bool debugView_ = false;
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
