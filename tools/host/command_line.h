// Reading one line of the console host's command language.
//
//   CommandName arg arg ...
//
// Arguments are JSON literals separated by blanks (a comma between them is
// allowed): strings with JSON escapes, null, numbers, true/false, objects and
// arrays. `${name}` anywhere in the arguments is replaced by the value a Capture
// stored under that name, JSON-escaped, so it can stand inside a string literal.
// Blank lines and lines whose first non-blank character is '#' are skipped.
#pragma once

#include <map>
#include <string>

#include <json/value.h>

namespace zemhost {

struct CommandLine {
  std::string name;
  Json::Value args{Json::arrayValue};
};

enum class LineKind { Skip, Command, Error };

// Fills `out` for a command line. On Error, `error` says what was wrong, starting
// with the command name when there is one.
LineKind ParseCommandLine(const std::string& line,
                          const std::map<std::string, std::string>& variables, CommandLine& out,
                          std::string& error);

}  // namespace zemhost
