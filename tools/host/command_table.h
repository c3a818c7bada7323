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
};

// In the order help lists them.
const std::vector<CommandInfo>& Commands();
// The command named `name`, or null.
const CommandInfo* FindCommand(const std::string& name);

// `help`: one line per command with its argument names.
std::vector<std::string> HelpLines();
// `help NAME`: usage, each argument with its type, the summary and an example.
std::vector<std::string> HelpLines(const CommandInfo& command);

}  // namespace zemhost
