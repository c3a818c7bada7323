// The POSIX debug line: UTF-8 on standard error, ended by one newline.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "support/test_codeset.h"

namespace ZemLogin::platform {
namespace {

using testing_support::Hex;

// Runs `write` with standard error sent to a temporary file; returns the bytes.
template <typename Write>
std::string CaptureStderr(Write write) {
  // Pending stderr text is flushed first, so it cannot land in the capture.
  std::fflush(stderr);
  std::FILE* file = std::tmpfile();
  // Here `write` never runs: the marker equals no expected row and `after` in KeepsErrno stays 0,
  // so both tests fail.
  if (file == nullptr) return "<no temporary file>";
  const int saved = dup(STDERR_FILENO);
  // Redirecting the descriptor also catches output that bypasses stdio.
  dup2(fileno(file), STDERR_FILENO);
  write();
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string bytes;
  // The duplicated descriptor shares the file offset, which the writes left at their end.
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(file);
  return bytes;
}

// An unpaired surrogate such as 0xDC00 must come out as U+FFFD, the bytes EF BF BD.
TEST(DebugOutputTest, WritesTheLineAsUtf8AndOneNewline) {
  const struct {
    const char* name;
    std::u16string line;
    std::string written;
  } rows[] = {
      {"path", u"[tmv] /opt/zem/libquonzem.so", "[tmv] /opt/zem/libquonzem.so\n"},
      {"non-ASCII", u"[tmv] /\u00E9/\u4E2D/\U0001F600",
       "[tmv] /\xC3\xA9/\xE4\xB8\xAD/\xF0\x9F\x98\x80\n"},
      {"unpaired surrogate", u"a\xDC00", "a\xEF\xBF\xBD\n"},
      {"empty", u"", "\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(CaptureStderr([&] { WriteDebugLine(row.line); })), Hex(row.written));
  }
}

TEST(DebugOutputTest, KeepsErrno) {
  int after = 0;
  CaptureStderr([&] {
    errno = 77;
    WriteDebugLine(u"line");
    // Read inside the callback, before the calls that restore stderr can change errno.
    after = errno;
  });
  EXPECT_EQ(after, 77);
}

}  // namespace
}  // namespace ZemLogin::platform
