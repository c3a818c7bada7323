// Entry point: refuses to measure unless the locale's codeset is UTF-8, since
// the CJK packets are UTF-8 bytes, pins the main thread to one CPU (see
// cpu_pinning.h), and records the codeset and the run's CPUs with the results.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "cpu_pinning.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // U+4E2D in the active ANSI codeset: E4 B8 AD when it is UTF-8.
  const std::string probe =
      ZemLogin::platform::Utf16ToAnsi(u"\u4e2d", ZemLogin::platform::BestFit::kForbidden);
  if (probe != "\xE4\xB8\xAD") {
    std::fprintf(stderr,
                 "zemlogin_bench: the locale's codeset is not UTF-8; run with LC_ALL=C.UTF-8\n");
    return 2;
  }
  benchmark::AddCustomContext("ansi_codeset", "UTF-8 (C.UTF-8 locale)");
  benchmark::AddCustomContext("cpus", std::to_string(zemlogin_bench::PinMainThread()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
