// The prompt on POSIX, on libedit. libedit reads its keys through ReadKey,
// which also watches a pipe other threads wake it by and one the signal
// handlers write to: lines printed meanwhile, Ctrl-C and a resized window are
// all handled on the thread that owns the terminal, between two keys.
#include "host/console.h"

#include <fcntl.h>
#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <vector>

#include "host/interrupt.h"

namespace zemhost {
namespace {

// What the signal handlers write: 'i' for SIGINT, 'w' for SIGWINCH. Opened
// once and never closed, since a signal may come at any time.
int signalPipe[2] = {-1, -1};

// While a command runs the terminal is back in its own mode and echoes ^C
// itself; the next thing printed then starts on a line of its own.
std::atomic<bool> prompting{false};
std::atomic<bool> newlineOwed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler uses them");

void OnSignal(int signal) {
  const int saved = errno;
  if (signal == SIGINT) {
    RaiseInterrupt();
    if (!prompting) newlineOwed = true;
  }
  const char note = signal == SIGINT ? 'i' : 'w';
  (void)!::write(signalPipe[1], &note, 1);
  errno = saved;
}

bool OpenPipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[i], F_SETFL, O_NONBLOCK);
  }
  return true;
}

// Empties a pipe; the notes read, for the signal pipe.
std::string Drain(int fd) {
  std::string notes;
  char chunk[64];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
    notes.append(chunk, static_cast<std::size_t>(n));
  return notes;
}

std::size_t Columns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The columns a text takes on the terminal; libedit shows a control
// character as ^X.
std::size_t Width(const wchar_t* begin, const wchar_t* end) {
  std::size_t columns = 0;
  for (; begin < end; ++begin) {
    const int w = ::wcwidth(*begin);
    columns += w < 0 ? 2 : static_cast<std::size_t>(w);
  }
  return columns;
}

std::string Narrow(const wchar_t* begin, const wchar_t* end) {
  std::string out;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (; begin < end; ++begin) {
    const std::size_t n = std::wcrtomb(bytes, *begin, &state);
    if (n != static_cast<std::size_t>(-1)) out.append(bytes, n);
  }
  return out;
}

constexpr wchar_t kCtrlC = 3;

void PayNewline() {
  if (newlineOwed.exchange(false)) std::fputc('\n', stdout);
}

}  // namespace

struct Console::Editor {
  std::string prompt;
  EditLine* el = nullptr;
  History* history = nullptr;
  int wake[2] = {-1, -1};
  struct sigaction previousInt {};
  struct sigaction previousWinch {};
  bool canMoveUp = false, canClearDown = false;

  std::mutex lock;                   // guards `prompting` (above) when it changes, and `pending`
  std::vector<std::string> pending;  // printed above the prompt by the editor's thread

  static Editor& Of(EditLine* el) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    return *static_cast<Editor*>(data);
  }
  static const char* Prompt(EditLine* el) { return Of(el).prompt.c_str(); }
  static int ReadKey(EditLine* el, wchar_t* key);
  static unsigned char CancelOrEnd(EditLine* el, int);
  static unsigned char EndOrDelete(EditLine* el, int);

  bool HasCapability(const char* name) const {
    const char* value = nullptr;
    return el_get(el, EL_GETTC, name, &value) == 0 && value && *value;
  }
  void ShowPending();
  void EraseInput();
};

int Console::Editor::ReadKey(EditLine* el, wchar_t* key) {
  Editor& editor = Of(el);
  std::mbstate_t state{};
  while (true) {
    pollfd fds[3] = {
        {STDIN_FILENO, POLLIN, 0}, {editor.wake[0], POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Keys typed before a Ctrl-C come before it.
    if (fds[0].revents) {
      char byte;
      const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return 0;  // the end of input
      wchar_t wide;
      const std::size_t used = std::mbrtowc(&wide, &byte, 1, &state);
      if (used == static_cast<std::size_t>(-2)) continue;  // a character's first bytes
      if (used == static_cast<std::size_t>(-1)) {
        state = {};  // not a character in this locale: dropped
        continue;
      }
      *key = wide;
      return 1;
    }
    if (fds[1].revents) {
      Drain(editor.wake[0]);
      editor.ShowPending();
      continue;
    }
    if (fds[2].revents) {
      const std::string notes = Drain(signalPipe[0]);
      if (notes.find('w') != std::string::npos) el_resize(el);
      if (notes.find('i') != std::string::npos && ClearInterrupt()) {
        *key = kCtrlC;  // handled as the key, by CancelOrEnd
        return 1;
      }
    }
  }
}

unsigned char Console::Editor::CancelOrEnd(EditLine* el, int) {
  const LineInfoW* line = el_wline(el);
  if (line->buffer == line->lastchar) return CC_EOF;
  // The text after the cursor is written again so that ^C lands after the
  // whole line, which stays on the screen; the prompt starts afresh below it.
  const std::string tail = Narrow(line->cursor, line->lastchar) + "^C\n";
  std::fputs(tail.c_str(), stdout);
  std::fflush(stdout);
  const int length = static_cast<int>(line->lastchar - line->buffer);
  el_cursor(el, static_cast<int>(line->lastchar - line->cursor));
  el_deletestr(el, length);
  el_set(el, EL_REFRESH);
  return CC_NORM;
}

unsigned char Console::Editor::EndOrDelete(EditLine* el, int) {
  const LineInfoW* line = el_wline(el);
  if (line->buffer == line->lastchar) return CC_EOF;
  if (line->cursor == line->lastchar) return CC_NORM;
  el_cursor(el, 1);
  el_deletestr(el, 1);
  return CC_REFRESH;
}

void Console::Editor::EraseInput() {
  // From the cursor back to where the prompt starts, then everything below.
  const LineInfoW* line = el_wline(el);
  const std::size_t columns = Columns();
  const std::size_t before = prompt.size() + Width(line->buffer, line->cursor);
  std::fputc('\r', stdout);
  if (canMoveUp && canClearDown) {
    for (std::size_t rows = before / columns; rows > 0; --rows)
      el_set(el, EL_ECHOTC, "up", nullptr);
    el_set(el, EL_ECHOTC, "cd", nullptr);
    return;
  }
  // A terminal that can neither move up nor clear: blanks over the cursor's row.
  const std::size_t all = prompt.size() + Width(line->buffer, line->lastchar);
  std::fputs(std::string(std::min(all, columns - 1), ' ').c_str(), stdout);
  std::fputc('\r', stdout);
}

void Console::Editor::ShowPending() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> guard(lock);
    lines.swap(pending);
  }
  if (lines.empty()) return;
  EraseInput();
  for (const std::string& text : lines) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  el_set(el, EL_REFRESH);  // the prompt and the typed text, cursor in place
}

bool InteractiveConsole() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

Console::Console(std::string prompt) : editor_(std::make_unique<Editor>()) {
  Editor& e = *editor_;
  e.prompt = std::move(prompt);
  OpenPipe(e.wake);
  if (signalPipe[0] < 0) OpenPipe(signalPipe);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &e.previousInt);
  ::sigaction(SIGWINCH, &action, &e.previousWinch);

  e.history = history_init();
  HistEvent event;
  history(e.history, &event, H_SETSIZE, 1000);
  e.el = el_init("zemlogin-host", stdin, stdout, stderr);
  el_set(e.el, EL_CLIENTDATA, &e);
  el_set(e.el, EL_EDITOR, "emacs");
  el_set(e.el, EL_SIGNAL, 0);  // the handlers above are the console's
  el_set(e.el, EL_PROMPT, &Editor::Prompt);
  el_set(e.el, EL_HIST, history, e.history);
  el_set(e.el, EL_GETCFN, &Editor::ReadKey);
  el_source(e.el, nullptr);  // the person's ~/.editrc; the two keys below stay ours
  // The wide call keeps the names as given; the narrow one copies them and
  // never frees the copies.
  el_wset(e.el, EL_ADDFN, L"zemlogin-cancel", L"cancel the line; end on an empty one",
          &Editor::CancelOrEnd);
  el_wset(e.el, EL_ADDFN, L"zemlogin-end", L"end on an empty line; else delete a character",
          &Editor::EndOrDelete);
  el_set(e.el, EL_BIND, "^C", "zemlogin-cancel", nullptr);
  el_set(e.el, EL_BIND, "^D", "zemlogin-end", nullptr);
  e.canMoveUp = e.HasCapability("up");
  e.canClearDown = e.HasCapability("cd");
}

Console::~Console() {
  Editor& e = *editor_;
  el_end(e.el);
  history_end(e.history);
  ::sigaction(SIGINT, &e.previousInt, nullptr);
  ::sigaction(SIGWINCH, &e.previousWinch, nullptr);
  for (int fd : e.wake)
    if (fd >= 0) ::close(fd);
}

void Console::WriteLine(const std::string& text) {
  Editor& e = *editor_;
  std::lock_guard<std::mutex> guard(e.lock);
  if (prompting) {
    e.pending.push_back(text);
    const char note = 1;
    (void)!::write(e.wake[1], &note, 1);
    return;
  }
  PayNewline();
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Console::SetPrompt(std::string prompt) {
  std::lock_guard<std::mutex> guard(editor_->lock);
  editor_->prompt = std::move(prompt);
}

bool Console::ReadLine(std::string& line) {
  Editor& e = *editor_;
  if (Drain(signalPipe[0]).find('w') != std::string::npos) el_resize(e.el);
  ClearInterrupt();
  {
    std::lock_guard<std::mutex> guard(e.lock);
    PayNewline();
    prompting = true;
  }
  // libedit would draw the prompt first and then take the terminal: keys typed
  // in between would reach the terminal's own line editing.
  el_set(e.el, EL_PREP_TERM, 1);
  int count = 0;
  const char* text = el_gets(e.el, &count);
  {
    // Lines that came after the last key: below the line just read.
    std::lock_guard<std::mutex> guard(e.lock);
    prompting = false;
    for (const std::string& pending : e.pending) {
      std::fputs(pending.c_str(), stdout);
      std::fputc('\n', stdout);
    }
    e.pending.clear();
    std::fflush(stdout);
  }
  if (!text || count <= 0) return false;
  line.assign(text, static_cast<std::size_t>(count));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.find_first_not_of(" \t") != std::string::npos) {
    HistEvent event;
    history(e.history, &event, H_ENTER, line.c_str());
  }
  return true;
}

}  // namespace zemhost
