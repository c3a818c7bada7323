// Debug lines go to standard error, one line per write.
#include "platform/platform.h"
#include "platform/posix/posix_support.h"

#include <unistd.h>

#include <cerrno>

namespace ZemLogin::platform {

void WriteDebugLine(const std::u16string& line) {
  // The debugger's line framing is the newline here; a single write keeps lines
  // from several threads whole.
  std::string text = posix::EncodeUtf8(line);
  text += '\n';
  const int savedErrno = errno;
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  errno = savedErrno;
}

}  // namespace ZemLogin::platform
