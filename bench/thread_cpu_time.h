// The CPU time of the calling thread, for measurements long enough that the
// cost of reading it does not count: it leaves out the time other processes
// of a busy machine took the CPU away.
#pragma once

#include <time.h>

namespace zemlogin_bench {

// Nanoseconds of CPU time the calling thread has used so far.
inline double ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace zemlogin_bench
