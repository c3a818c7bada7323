// Counts heap allocations made on the calling thread, for per-iteration counters
// (always zero in a build under a sanitizer).
#pragma once

#include <cstdint>

namespace zemlogin_bench {

// Calls of the global operator new (every form) on this thread so far.
std::uint64_t OperatorNewCalls();
// Calls of malloc, calloc and realloc on this thread so far. These include the
// operator new calls (the C++ runtime allocates through malloc) and the
// allocations JsonCpp makes with malloc for keys and string values.
std::uint64_t MallocCalls();

// Allocations made between construction and Per(iterations), per iteration.
class AllocationScope {
 public:
  AllocationScope() : new_(OperatorNewCalls()), malloc_(MallocCalls()) {}
  double NewPer(std::uint64_t iterations) const {
    return static_cast<double>(OperatorNewCalls() - new_) / static_cast<double>(iterations);
  }
  double MallocPer(std::uint64_t iterations) const {
    return static_cast<double>(MallocCalls() - malloc_) / static_cast<double>(iterations);
  }

 private:
  std::uint64_t new_;
  std::uint64_t malloc_;
};

}  // namespace zemlogin_bench
