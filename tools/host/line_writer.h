// Where the host's output lines go: a stream for programs, or the console a
// person types at (host/console.h).
#pragma once

#include <cstdio>
#include <string>

namespace zemhost {

class LineWriter {
 public:
  virtual ~LineWriter() = default;
  // Writes `text` (which may hold line breaks of its own) and a line break.
  virtual void WriteLine(const std::string& text) = 0;
};

// A C stream, flushed after every line so that a pipe sees each as it happens.
class StreamWriter final : public LineWriter {
 public:
  explicit StreamWriter(std::FILE* out) : out_(out) {}
  void WriteLine(const std::string& text) override {
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }

 private:
  std::FILE* out_;
};

}  // namespace zemhost
