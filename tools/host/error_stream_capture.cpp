// Standard error through a pipe, line by line (POSIX); nothing on Windows.
#include "host/error_stream_capture.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zemhost {
namespace {

// A longer line is handed over in pieces of this many bytes.
[[maybe_unused]] constexpr std::size_t kLongestLine = 4096;  // POSIX only

}  // namespace

bool IsDebugLine(const std::string& line) {
  if (line.size() < 4 || line[0] != '[' || !std::isalpha(static_cast<unsigned char>(line[1])))
    return false;
  for (std::size_t i = 2; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == ']') return i + 1 < line.size() && line[i + 1] == ' ';
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  }
  return false;
}

ErrorStreamCapture::~ErrorStreamCapture() { Stop(); }

#if defined(_WIN32)

bool ErrorStreamCapture::Start(LineHandler) { return false; }
void ErrorStreamCapture::Stop() {}
void ErrorStreamCapture::Run() {}

#else

bool ErrorStreamCapture::Start(LineHandler onLine) {
  if (reader_.joinable()) return true;
  int fds[2];
  if (::pipe(fds) != 0) return false;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  std::fflush(stderr);
  if (saved_ < 0 || ::dup2(fds[1], STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  ::close(fds[1]);  // descriptor 2 is now the pipe's only writer
  read_ = fds[0];
  onLine_ = std::move(onLine);
  reader_ = std::thread([this] { Run(); });
  return true;
}

void ErrorStreamCapture::Stop() {
  if (!reader_.joinable()) return;
  std::fflush(stderr);
  // The pipe's last writer goes, so the reader sees its end after the rest.
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  reader_.join();
  ::close(read_);
  read_ = -1;
}

void ErrorStreamCapture::Run() {
  std::string partial;
  char chunk[4096];
  while (true) {
    const ssize_t n = ::read(read_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    partial.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    while (true) {
      const std::size_t end = partial.find('\n', start);
      if (end != std::string::npos && end - start <= kLongestLine) {
        onLine_(partial.substr(start, end - start));
        start = end + 1;
      } else if (partial.size() - start > kLongestLine) {
        onLine_(partial.substr(start, kLongestLine));
        start += kLongestLine;
      } else {
        break;
      }
    }
    partial.erase(0, start);
  }
  if (!partial.empty()) onLine_(partial);
}

#endif

}  // namespace zemhost
