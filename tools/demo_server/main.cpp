// zemlogin-demo-server [--port N] [--quiet]: the demo login server on its own.
// Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <pthread.h>

#include "common/wire_frame.h"
#include "demo_server/demo_accounts.h"
#include "demo_server/demo_server.h"

int main(int argc, char** argv) {
  std::uint16_t port = 7878;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      const auto value = zemtools::ParseDecimalU64(argv[++i]);
      if (!value || *value > 65535) {
        std::fprintf(stderr, "zemlogin-demo-server: bad port '%s'\n", argv[i]);
        return 2;
      }
      port = static_cast<std::uint16_t>(*value);
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      std::fprintf(stderr, "usage: zemlogin-demo-server [--port N (0: any free port)] [--quiet]\n");
      return 2;
    }
  }

  // Signals are taken by sigwait on this thread only; every server thread
  // inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::mutex outputLock;
  zemdemo::DemoServer server([&](const std::string& line) {
    if (quiet) return;
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("[demo-server] %s\n", line.c_str());
    std::fflush(stdout);
  });
  std::string error;
  if (!server.Start(port, error)) {
    std::fprintf(stderr, "zemlogin-demo-server: %s\n", error.c_str());
    return 1;
  }
  {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("[demo-server] demo accounts:");
    for (const auto& a : zemdemo::DemoAccounts())
      std::printf(" %s/%s (uid %llu)", a.user, a.password, static_cast<unsigned long long>(a.uid));
    std::printf("\n");
    std::fflush(stdout);
  }
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
