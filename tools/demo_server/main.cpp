// zemlogin-demo-server [--port N] [--idle-timeout MS] [--reply-delay MS] [--quiet]: the demo login
// server on its own. Runs until Ctrl-C, SIGINT or SIGTERM.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "common/wire_frame.h"
#include "demo_server/demo_accounts.h"
#include "demo_server/demo_server.h"

namespace {

// Reads the options, starts the demo server and then keeps the main thread polling a flag until
// SIGINT or SIGTERM sets it. The server reports through a callback that prints to stdout under a
// mutex shared with main. The exit status is 0 after --help or a normal stop, 1 when the server
// cannot start and 2 for a bad command line.
std::atomic<bool> g_stop{false};

extern "C" void OnSignal(int) { g_stop = true; }

const char kUsage[] =
    "usage: zemlogin-demo-server [--port N] [--idle-timeout MS] [--reply-delay MS] [--quiet]\n"
    "  --port N           listen on 127.0.0.1:N (default 7878; 0: any free port)\n"
    "  --idle-timeout MS  close a connection that completes no frame for MS milliseconds\n"
    "                     (default 60000)\n"
    "  --reply-delay MS   answer each request MS milliseconds after reading it, as a slow\n"
    "                     server would (default 0)\n"
    "  --quiet            print nothing but errors\n";

// The limit is inclusive, and `out` is left alone on failure.
bool Number(const char* text, std::uint64_t max, std::uint64_t& out) {
  const auto value = zemtools::ParseDecimalU64(text);
  if (!value || *value > max) return false;
  out = *value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 7878;
  bool quiet = false;
  zemdemo::ServerLimits limits;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::uint64_t value = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--port" || arg == "--idle-timeout" || arg == "--reply-delay") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zemlogin-demo-server: %s needs a number\n", arg.c_str());
        return 2;
      }
      const bool isPort = arg == "--port";
      if (!Number(argv[++i], isPort ? 65535 : 24ull * 3600 * 1000, value)) {
        std::fprintf(stderr, "zemlogin-demo-server: bad %s '%s'\n",
                     isPort ? "port" : "number of milliseconds", argv[i]);
        return 2;
      }
      if (isPort)
        port = static_cast<std::uint16_t>(value);
      else if (arg == "--idle-timeout")
        limits.idleMilliseconds = static_cast<int>(value);
      else
        limits.replyDelayMilliseconds = static_cast<int>(value);
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      std::fprintf(stderr, "zemlogin-demo-server: unknown option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::mutex outputLock;
  zemdemo::DemoServer server(
      [&](const std::string& line) {
        if (quiet) return;
        std::lock_guard<std::mutex> guard(outputLock);
        std::printf("[demo-server] %s\n", line.c_str());
        std::fflush(stdout);
      },
      limits);
  std::string error;
  if (!server.Start(port, error)) {
    std::fprintf(stderr, "zemlogin-demo-server: %s\n", error.c_str());
    return 1;
  }
  if (!quiet) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("[demo-server] demo accounts:");
    for (const auto& a : zemdemo::DemoAccounts())
      std::printf(" %s/%s (uid %llu)", a.user, a.password, static_cast<unsigned long long>(a.uid));
    std::printf("\n");
    std::fflush(stdout);
  }
  // A signal handler may only set a flag; this thread looks at it.
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
