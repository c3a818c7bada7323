// The interrupt flag, lock-free so that a signal handler may raise it.
#include "host/interrupt.h"

#include <atomic>

namespace zemhost {
namespace {

std::atomic<bool> raised{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

}  // namespace

void RaiseInterrupt() noexcept { raised.store(true); }

bool InterruptRaised() noexcept { return raised.load(); }

bool ClearInterrupt() noexcept { return raised.exchange(false); }

}  // namespace zemhost
