// CPU affinity through glibc's sched_getaffinity and pthread_setaffinity_np.
#include "cpu_pinning.h"

#include <pthread.h>
#include <sched.h>

namespace zemlogin_bench {
namespace {

cpu_set_t g_runCpus;
bool g_known = false;

}  // namespace

std::size_t PinMainThread() {
  CPU_ZERO(&g_runCpus);
  // On failure g_known stays false, so a later UnpinThisThread changes nothing.
  if (sched_getaffinity(0, sizeof g_runCpus, &g_runCpus) != 0) return 0;
  g_known = true;
  int last = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    // The scan ascends, so the highest set CPU wins: a mask of {0, 2, 5} leaves 5 here and returns
    // 3 below, the count of the saved mask.
    if (CPU_ISSET(cpu, &g_runCpus)) last = cpu;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(last, &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
  return static_cast<std::size_t>(CPU_COUNT(&g_runCpus));
}

void UnpinThisThread() {
  if (g_known) pthread_setaffinity_np(pthread_self(), sizeof g_runCpus, &g_runCpus);
}

}  // namespace zemlogin_bench
