// Fuzzes the console host's command-line parser: any line, with and without
// variables to substitute. Oracles: no crash, no unbounded recursion, every
// parsed argument is a JSON value that reads back the same, and every error is
// short valid UTF-8 (so the host's error line stays JSON).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "common/json_line.h"
#include "host/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  static const std::map<std::string, std::string> variables = {
      {"sms", "123456"}, {"quote", "a\"b\\c"}, {"bytes", "\xff\x01"}};
  zemhost::CommandLine command;
  std::string error;
  switch (zemhost::ParseCommandLine(line, variables, command, error)) {
    case zemhost::LineKind::Skip:
      break;
    case zemhost::LineKind::Error:
      if (error.empty() || zemtools::SafeUtf8(error) != error || error.size() > 4096) std::abort();
      break;
    case zemhost::LineKind::Command:
      if (!error.empty() || command.name.empty()) std::abort();
      for (const Json::Value& arg : command.args) {
        Json::Value again;
        if (!zemtools::ParseStrictJson("[" + zemtools::CompactJson(arg) + "]", again) ||
            again[0] != arg)
          std::abort();
      }
      break;
  }
  return 0;
}
