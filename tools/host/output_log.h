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

class OutputLog {
 public:
  explicit OutputLog(std::FILE* out = stdout) : out_(out) {}

  // An event or a query result: printed and kept for matching.
  void Record(const zemtools::JsonLine& line);
  // Anything else the host says (echoes, expectation outcomes): printed only.
  void Print(const zemtools::JsonLine& line);
  // {"error":"<what>"}; counted.
  void Error(const std::string& what);

  // Waits up to `timeout` for a kept line that matches `pattern` and was not
  // matched before, oldest first; marks it matched and returns it.
  std::optional<Json::Value> Take(const Json::Value& pattern, std::chrono::milliseconds timeout);

  int ErrorCount() const;

 private:
  struct Kept {
    Json::Value value;
    bool taken = false;
  };

  void Write(const std::string& text);

  std::FILE* out_;
  mutable std::mutex lock_;
  std::condition_variable added_;
  std::vector<Kept> kept_;
  int errors_ = 0;
};

}  // namespace zemhost
