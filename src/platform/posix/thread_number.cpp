// ThreadNumber on POSIX: the number is kept thread-local, and also as the
// value of a thread-specific key whose destructor gives it back when the
// thread ends.
#include <pthread.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/thread_number_pool.h"

namespace ZemLogin::platform {
namespace {

// The calling thread's number, 0 until it asks; read without a call into the
// C library. The key's value holds the number too, for its destructor.
thread_local std::uint32_t t_number = 0;

extern "C" void GiveBackAtThreadEnd(void* number) {
  // The thread asks again should it call in after this, and takes a new number.
  t_number = 0;
  GiveBackThreadNumber(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(number)));
}

// Deleted when the library is unloaded, so that no thread ending later calls
// a destructor that is no longer there.
struct NumberKey {
  pthread_key_t key{};
  bool made = pthread_key_create(&key, &GiveBackAtThreadEnd) == 0;
  ~NumberKey() {
    if (made) {
      made = false;
      pthread_key_delete(key);
    }
  }
};

NumberKey g_numberKey;

}  // namespace

std::uint32_t ThreadNumber() noexcept {
  if (t_number != 0) return t_number;
  t_number = TakeThreadNumber();
  // Without the key (none left, or the library is being unloaded) the thread
  // keeps its number for good. A thread calling in again after the destructor
  // ran has its new number given back by a later round of destructors, or
  // keeps it: either way no two threads hold one number.
  if (g_numberKey.made) {
    pthread_setspecific(g_numberKey.key, reinterpret_cast<void*>(std::uintptr_t{t_number}));
  }
  return t_number;
}

}  // namespace ZemLogin::platform
