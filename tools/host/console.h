// The console a person types at: whether there is one, and reading a line from
// it with a prompt, line editing and history (libedit where the build has it;
// on Windows the console's own editing, with its Up-arrow history).
#pragma once

#include <string>

namespace zemhost {

// Whether standard input and output are a terminal.
bool InteractiveConsole();

// Shows `prompt` and reads one line; false at the end of input (Ctrl-D, or
// Ctrl-Z Enter on Windows). Non-blank lines join the history.
bool ReadConsoleLine(const std::string& prompt, std::string& line);

// Where the bridge module was loaded from, and the SDK library it will load
// beside itself; empty when the platform cannot say.
std::string BridgePath();
std::string SdkPathBeside(const std::string& bridgePath);
bool FileExists(const std::string& path);

}  // namespace zemhost
