// Every command the host knows: its argument forms, what it does and an
// example, for running it, for argument errors and for help.
#pragma once

#include <string>
#include <vector>

#include "host/arguments.h"

namespace zemhost {

enum class CommandKind {
  Lifecycle,  // InitWrapper, InitWrapperEx, Dispose
  Request,    // a LoginWrapper operation that sends something to the SDK
  Relay,      // hands the SDK or the bridge a text by hand, as the other side would
  Query,      // a LoginWrapper query; prints a result line
  Host,       // the host's own commands
};

struct CommandInfo {
  const char* name;
  CommandKind kind;
  std::vector<Form> forms;
  const char* summary;  // one line
  const char* example;  // a command line that works
  // Takes one bare word as a person types it (help SendLogin, debug on)
  // instead of JSON literals.
  bool takesWord = false;
};

// In the order help lists them.
const std::vector<CommandInfo>& Commands();

// `help`: one line per command with its argument names.
std::vector<std::string> HelpLines();
// `help PREFIX`: the lines of `help` for these commands only.
std::vector<std::string> HelpLines(const std::vector<const CommandInfo*>& commands);
// `help NAME`: usage, each argument with its type, the summary and an example.
std::vector<std::string> HelpLines(const CommandInfo& command);

}  // namespace zemhost
