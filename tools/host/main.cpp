// zemlogin-host [--server HOST:PORT | --no-server] [--echo] [SCRIPT]
// Reads commands from SCRIPT, or from standard input, one per line, and prints
// every event and result as one JSON line.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <langinfo.h>

#include "common/socket_io.h"
#include "host/host_app.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zemlogin-host [--server HOST:PORT | --no-server] [--echo] [SCRIPT]\n"
               "  default: an embedded demo server on an ephemeral 127.0.0.1 port\n");
  return 2;
}

// The bridge converts host strings through the locale's code set; UTF-8 keeps
// every character the console can show.
void UseUtf8Locale() {
  if (std::setlocale(LC_ALL, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
}

}  // namespace

int main(int argc, char** argv) {
  zemhost::HostOptions options;
  const char* script = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--server" && i + 1 < argc) {
      options.server = zemhost::HostOptions::Server::Remote;
      if (!zemtools::SplitHostPort(argv[++i], options.host, options.port)) {
        std::fprintf(stderr, "zemlogin-host: --server wants HOST:PORT, got '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--no-server") {
      options.server = zemhost::HostOptions::Server::None;
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (arg == "--help" || arg == "-h" || (!arg.empty() && arg[0] == '-') || script) {
      return Usage();
    } else {
      script = argv[i];
    }
  }
  UseUtf8Locale();

  std::ifstream file;
  if (script) {
    file.open(script);
    if (!file) {
      std::fprintf(stderr, "zemlogin-host: cannot open %s\n", script);
      return 2;
    }
  }
  std::istream& in = script ? static_cast<std::istream&>(file) : std::cin;

  zemhost::OutputLog out;
  zemhost::HostApp app(options, out);
  if (!app.Start()) return app.Finish();
  std::string line;
  while (std::getline(in, line)) app.RunLine(line);
  return app.Finish();
}
