// The bridge's debug lines at a prompt. On POSIX the bridge writes them to
// standard error ("[tmv] <SDK path>" at each initialisation), which at a prompt
// is the terminal the person types at. While a capture runs, descriptor 2 is a
// pipe that a thread of the capture's own reads, handing over each line; the
// bridge itself is unchanged. On Windows the lines go to the debugger
// (OutputDebugStringW) and never reach the console: there is nothing to capture.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace zemhost {

class ErrorStreamCapture {
 public:
  // Called on the capture's thread with each line, without its line break; a
  // line longer than 4096 bytes comes in pieces of that size.
  using LineHandler = std::function<void(const std::string& line)>;

  ErrorStreamCapture() = default;
  ~ErrorStreamCapture();  // Stop()
  ErrorStreamCapture(const ErrorStreamCapture&) = delete;
  ErrorStreamCapture& operator=(const ErrorStreamCapture&) = delete;

  // Starts capturing. False, with standard error left as it was, on Windows
  // or when no pipe can be made.
  bool Start(LineHandler onLine);
  // Gives standard error back, hands over the last lines (one without a line
  // break too) and joins the thread. Safe to call more than once.
  void Stop();

 private:
  void Run();

  LineHandler onLine_;
  [[maybe_unused]] int saved_ = -1;  // standard error as it was; both POSIX only
  [[maybe_unused]] int read_ = -1;
  std::thread reader_;
};

// Whether `line` has the shape of the bridge's debug lines, "[tag] text" with
// a tag of letters, digits, '-' and '_' that starts with a letter.
bool IsDebugLine(const std::string& line);

}  // namespace zemhost
