// Says it has started, then writes through a null pointer. The test around it
// checks that a crashing Windows program fails under the test runner instead of
// being reported as a success.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("crash_probe: started");
  std::fflush(stdout);
  // Derived from argv so the compiler cannot prove the write away.
  volatile int* target = argc > 99 ? reinterpret_cast<volatile int*>(argv) : nullptr;
  *target = 1;
  return 0;
}
