// Why a dlopen failed: the loader's text, and what the file turned out to be.

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/image_header.h"
#include "platform/platform.h"
#include "platform/posix/posix_support.h"

namespace ZemLogin::platform {

LoadFailure LastLoadFailure() {
  LoadFailure failure;
  // dlopen sets no code of its own; its text says what went wrong.
  if (const char* text = dlerror()) failure.text = posix::DecodeUtf8(text);
  return failure;
}

ImageKind InspectImage(const std::u16string& path) {
  const std::string native = posix::EncodeUtf8(path);
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ImageKind::kMissing : ImageKind::kUnreadable;
  std::string start(kImageHeaderBytes, '\0');
  std::size_t have = 0;
  while (have < start.size()) {
    const ssize_t got = read(fd, &start[have], start.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  close(fd);
  start.resize(have);
  return ClassifyImage(start);
}

bool FailedOnDependency(const LoadFailure& failure, const std::u16string& path) {
  // The loader names the file it could not open first: another file than the
  // one asked for is a dependency.
  static constexpr std::u16string_view kCannotOpen = u"cannot open shared object file";
  return failure.text.find(kCannotOpen) != std::u16string::npos &&
         failure.text.compare(0, path.size(), path) != 0;
}

}  // namespace ZemLogin::platform
