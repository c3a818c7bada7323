// Finding a command by the name a person typed: without regard to case, by a
// prefix for help, and the nearest names when it is none.
#pragma once

#include <string>
#include <vector>

#include "host/command_table.h"

namespace zemhost {

// The command named `name`, ignoring case; null when there is none.
const CommandInfo* FindCommand(const std::string& name);

// The commands whose names start with `prefix`, ignoring case, in help's
// order; every command for an empty prefix.
std::vector<const CommandInfo*> CommandsStartingWith(const std::string& prefix);

// What to tell someone who typed `name`, which is no command: "did you mean
// SendLoginRequest?" naming the one or two nearest commands (those that start
// with it, else those fewest edits away, a swap of two neighbours counting as
// one), "7 commands start with Send (help Send lists them)" when more start
// with it, and "help lists them" when nothing is near.
std::string UnknownCommandHint(const std::string& name);

// Edits between `a` and `b` (insertions, deletions, substitutions and swaps
// of neighbours), ignoring ASCII case.
std::size_t EditDistance(const std::string& a, const std::string& b);

}  // namespace zemhost
