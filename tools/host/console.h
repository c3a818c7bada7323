// The console a person types at: whether there is one, and a prompt that lines
// printed meanwhile do not break. With libedit (POSIX) such a line appears above
// the prompt, which is drawn again with what was typed so far; Ctrl-C cancels the
// typed line and ends the session on an empty one. On Windows the console's own
// line input and history serve: a line printed meanwhile goes below the typed
// text, which stays in the console's input, and a second Ctrl-C in a row ends.
#pragma once

#include <memory>
#include <string>

#include "host/line_writer.h"

namespace zemhost {

// Whether standard input and output are a terminal.
bool InteractiveConsole();

class Console final : public LineWriter {
 public:
  // Takes over Ctrl-C (host/interrupt.h) for as long as it lives. `prompt` is ASCII.
  explicit Console(std::string prompt);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Prints one line; while the prompt is shown, as described above. Any thread.
  void WriteLine(const std::string& text) override;

  // Shows the prompt and reads one line with editing and history (non-blank
  // lines join it). False when the person ends the session: Ctrl-D on an empty
  // line (Ctrl-Z Enter on Windows), Ctrl-C as described above, or the end of
  // input. A Ctrl-C that came while a command ran was that command's and is
  // forgotten here.
  bool ReadLine(std::string& line);

  // The prompt from the next ReadLine on (ASCII); called between ReadLine calls.
  void SetPrompt(std::string prompt);

 private:
  struct Editor;
  std::unique_ptr<Editor> editor_;
};

}  // namespace zemhost
