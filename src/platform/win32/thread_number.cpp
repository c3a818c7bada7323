// ThreadNumber on Windows: the number is the value of a fiber-local slot whose
// callback gives it back when the thread ends.
#include <cstdint>

#include "platform/platform.h"
#include "platform/thread_number_pool.h"
#include "platform/win32/windows_support.h"

namespace ZemLogin::platform {
namespace {

void NTAPI GiveBackAtThreadEnd(void* number) {
  GiveBackThreadNumber(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(number)));
}

// Freed when the DLL is unloaded, so that no thread ending later calls a
// callback that is no longer there.
struct NumberSlot {
  DWORD index = FlsAlloc(&GiveBackAtThreadEnd);
  ~NumberSlot() {
    const DWORD made = index;
    index = FLS_OUT_OF_INDEXES;
    if (made != FLS_OUT_OF_INDEXES) FlsFree(made);
  }
};

NumberSlot g_numberSlot;

// Without the slot (none left, or the DLL is being unloaded) a thread keeps the
// number it took for good.
thread_local std::uint32_t t_keptNumber = 0;

}  // namespace

std::uint32_t ThreadNumber() noexcept {
  const DWORD index = g_numberSlot.index;
  if (index == FLS_OUT_OF_INDEXES) {
    if (t_keptNumber == 0) t_keptNumber = TakeThreadNumber();
    return t_keptNumber;
  }
  if (void* held = FlsGetValue(index)) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(held));
  }
  // After its callback ran, a thread still calling takes a number again; it is
  // given back by the callback or stays taken: either way no two threads hold
  // one number.
  const std::uint32_t number = TakeThreadNumber();
  FlsSetValue(index, reinterpret_cast<void*>(std::uintptr_t{number}));
  return number;
}

}  // namespace ZemLogin::platform
