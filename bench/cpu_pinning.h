// Where the benchmark's threads run: the single-threaded measurements on one
// CPU, so the scheduler does not move them mid-run, and the threads of the
// delivery benchmarks on any CPU the run was given (scripts/bench.sh gives it
// several).
#pragma once

#include <cstddef>

namespace zemlogin_bench {

// Remembers the CPUs the process may use and pins the calling thread (the
// main one) to the last of them. Returns how many there are; 0 where the
// platform does not say.
std::size_t PinMainThread();
// Lets the calling thread run on every CPU PinMainThread found.
void UnpinThisThread();

}  // namespace zemlogin_bench
