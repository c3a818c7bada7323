// The prompt on Windows: the console's own line input, with its editing and
// its Up-arrow history. A line cannot be taken back from the console's input,
// so a line printed while a person types goes below the typed text, with the
// prompt again, and the typed text stays in the input for Enter to send.
#include "host/console.h"

#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "host/interrupt.h"

namespace zemhost {
namespace {

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  RaiseInterrupt();
  return TRUE;  // the host goes on; the prompt or the running wait sees the flag
}

// The console ends a read at Ctrl-C and calls the handler on a thread of its
// own, which may come a little later.
bool InterruptedRead() {
  for (int i = 0; i < 20 && !InterruptRaised(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ClearInterrupt();
}

}  // namespace

struct Console::Editor {
  std::string prompt;
  std::mutex lock;
  bool prompting = false;
};

bool InteractiveConsole() { return _isatty(_fileno(stdin)) && _isatty(_fileno(stdout)); }

Console::Console(std::string prompt) : editor_(std::make_unique<Editor>()) {
  editor_->prompt = std::move(prompt);
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

Console::~Console() { ::SetConsoleCtrlHandler(OnControl, FALSE); }

void Console::WriteLine(const std::string& text) {
  std::lock_guard<std::mutex> guard(editor_->lock);
  if (editor_->prompting) std::fputc('\n', stdout);
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  if (editor_->prompting) std::fputs(editor_->prompt.c_str(), stdout);
  std::fflush(stdout);
}

void Console::SetPrompt(std::string prompt) {
  std::lock_guard<std::mutex> guard(editor_->lock);
  editor_->prompt = std::move(prompt);
}

bool Console::ReadLine(std::string& line) {
  ClearInterrupt();
  bool cancelled = false;
  while (true) {
    {
      std::lock_guard<std::mutex> guard(editor_->lock);
      editor_->prompting = true;
      std::fputs(editor_->prompt.c_str(), stdout);
      std::fflush(stdout);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    {
      std::lock_guard<std::mutex> guard(editor_->lock);
      editor_->prompting = false;
    }
    if (read) return true;
    // Ctrl-C: the console has dropped the typed text; a second one in a row ends.
    if (!InterruptedRead() || cancelled) return false;
    cancelled = true;
    std::cin.clear();
    std::clearerr(stdin);
    std::fputs("^C\n", stdout);
  }
}

}  // namespace zemhost
