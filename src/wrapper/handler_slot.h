// HandlerSlot: the one host handler of an event kind, a function and the user
// pointer handed back to it, replaced on any thread while SDK threads read it.
#pragma once

#include <atomic>
#include <optional>
#include <thread>

#include "wrapper/contained_failure.h"
#include "wrapper/raise_grace.h"

namespace ZemLogin {

// A sequence lock over the two pointers. Reading is loads only, so SDK threads
// delivering events at once write no shared cache line; replacing (rare, on the
// host's thread) makes the sequence odd, writes both pointers and makes it even
// again, and a reader that saw the sequence move reads once more. A reader thus
// never pairs one handler's function with another's user pointer.
//
// A handler read from the slot is a raise in progress, counted in the wrapper's
// RaiseGrace from before the read until the Handler is destroyed, so that the
// one who replaced it can wait until no raise may still call the old handler.
template <class Function>
class HandlerSlot {
 public:
  // A handler read from the slot, counted as a raise in progress for its
  // lifetime; empty (and not counted) when none was installed.
  class Handler {
   public:
    Handler() = default;
    Handler(Function function, void* user, const RaiseGrace::Entry& raise)
        : m_function(function), m_user(user), m_raise(raise) {}
    ~Handler() {
      if (m_raise) RaiseGrace::Leave(*m_raise);
    }
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;
    explicit operator bool() const { return m_function != nullptr; }
    // Calls the handler with its user pointer first; a status other than
    // ZEMLOGIN_HANDLED throws HostHandlerFailure. Must not be called when empty.
    template <class... Args>
    void operator()(Args... args) const {
      CheckHandlerStatus(m_function(m_user, args...));
    }

   private:
    Function m_function = nullptr;
    void* m_user = nullptr;
    std::optional<RaiseGrace::Entry> m_raise;
  };

  // An empty slot whose raises count in `raises`, which must outlive it.
  explicit HandlerSlot(const RaiseGrace& raises) : m_raises(raises) {}
  HandlerSlot(const HandlerSlot&) = delete;
  HandlerSlot& operator=(const HandlerSlot&) = delete;

  // Installs `function` with `user`; a null function empties the slot. Safe on
  // any thread at any time. Returns at once: a raise already in progress may
  // still call the old handler until RaiseGrace::AwaitRaisesInProgress returns.
  void Set(Function function, void* user) noexcept {
    unsigned sequence = m_sequence.load(std::memory_order_relaxed);
    for (;;) {
      if (sequence & 1u) {
        std::this_thread::yield();  // another replacement is writing
        sequence = m_sequence.load(std::memory_order_relaxed);
      } else if (m_sequence.compare_exchange_weak(sequence, sequence + 1, std::memory_order_acquire,
                                                  std::memory_order_relaxed)) {
        break;
      }
    }
    // The odd sequence is visible before either pointer changes.
    std::atomic_thread_fence(std::memory_order_release);
    m_function.store(function, std::memory_order_relaxed);
    m_user.store(function ? user : nullptr, std::memory_order_relaxed);
    // Sequentially consistent, as the raises' count and first read are: a
    // raise not counted before this store reads the new pair.
    m_sequence.store(sequence + 2);
  }

  // The handler installed now, read whole, and counted as a raise in progress.
  Handler Get() const noexcept {
    // Nothing installed: nothing to call and nothing to count.
    if (!m_function.load(std::memory_order_relaxed)) return Handler();
    const RaiseGrace::Entry raise = m_raises.Enter();
    for (;;) {
      const unsigned before = m_sequence.load();
      if (before & 1u) {
        std::this_thread::yield();
        continue;
      }
      const Function function = m_function.load(std::memory_order_relaxed);
      void* const user = m_user.load(std::memory_order_relaxed);
      // Both pointers are read before the sequence is read again.
      std::atomic_thread_fence(std::memory_order_acquire);
      if (m_sequence.load(std::memory_order_relaxed) == before) {
        if (function) return Handler(function, user, raise);
        RaiseGrace::Leave(raise);
        return Handler();
      }
    }
  }

  // Whether a handler is installed right now: one load, for tests.
  bool Installed() const noexcept { return m_function.load(std::memory_order_acquire) != nullptr; }

 private:
  const RaiseGrace& m_raises;
  std::atomic<unsigned> m_sequence{0};
  std::atomic<Function> m_function{nullptr};
  std::atomic<void*> m_user{nullptr};
};

}  // namespace ZemLogin
