/// @file
/// @brief ZemLogin::Event, a subscriber list that only its owner can raise.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ZemLogin {

/// An event: a subscriber list that only its owner can raise.
///
/// Subscribing appends, unsubscribing removes the last equal entry, and both
/// serialise on the owner's lock and publish a new list (copy on write); both
/// are safe on any thread at any time, inside a subscriber of the same event
/// too. Raising copies the list current at that moment without taking the
/// owner's lock (only a pointer-sized critical section of the event's own) and
/// calls every entry in subscription order; subscribers added or removed
/// meanwhile do not affect a raise in progress, so a subscriber removed on one
/// thread may still be called once by a raise already running on another. An
/// exception from a subscriber ends the raise (the later subscribers of that
/// raise are not called) and propagates to the raiser, which for the events of
/// LoginWrapper contains it.
///
/// An owner may ask to hear when the list becomes non-empty (true) and empty
/// again (false); `listening` is called with the owner's lock held, in order.
/// @tparam Owner the one class that may raise the event.
/// @tparam Handler the subscriber type, a Delegate (see events.h).
template <class Owner, class Handler>
class Event {
 public:
  /// An event without subscribers whose changes serialise on `lock`, which must
  /// outlive it.
  explicit Event(std::mutex& lock) : lock_(lock), list_(std::make_shared<const List>()) {}
  /// As Event(std::mutex&), and calls `listening(true)` when the first subscriber
  /// arrives and `listening(false)` when the last one leaves.
  Event(std::mutex& lock, std::function<void(bool)> listening)
      : lock_(lock), list_(std::make_shared<const List>()), listening_(std::move(listening)) {}
  /// Not copyable: an event belongs to its owner.
  Event(const Event&) = delete;
  /// Not assignable: an event belongs to its owner.
  Event& operator=(const Event&) = delete;

  /// Appends `handler`; an empty handler is ignored. The same subscriber may be
  /// added more than once and is then called once per entry. Throws
  /// std::bad_alloc when the new list cannot be made; the list is unchanged then.
  Event& operator+=(const Handler& handler) {
    if (!handler) return *this;
    std::lock_guard<std::mutex> guard(lock_);
    auto next = std::make_shared<List>(*list_);  // only writers replace it, and we hold their lock
    next->push_back(handler);
    Publish(std::move(next));
    if (listening_ && list_->size() == 1) listening_(true);
    return *this;
  }

  /// Removes the last entry equal to `handler` (see Delegate for equality);
  /// leaves the list alone if there is none. Throws std::bad_alloc when the new
  /// list cannot be made; the list is unchanged then.
  Event& operator-=(const Handler& handler) {
    std::lock_guard<std::mutex> guard(lock_);
    const std::shared_ptr<const List> current = list_;
    auto found = std::find(current->rbegin(), current->rend(), handler);
    if (found == current->rend()) return *this;
    auto next = std::make_shared<List>(*current);
    next->erase(next->begin() + (std::distance(found, current->rend()) - 1));
    Publish(std::move(next));
    if (listening_ && list_->empty()) listening_(false);
    return *this;
  }

  /// True when at least one subscriber is in the list right now. One load, so a
  /// raiser can skip preparing arguments nobody hears.
  bool HasSubscribers() const { return size_.load(std::memory_order_acquire) != 0; }

 private:
  friend Owner;
  using List = std::vector<Handler>;

  template <class... A>
  void Raise(const A&... args) const {
    std::shared_ptr<const List> snapshot;
    {
      const SnapshotGuard guard(snapshotLock_);
      snapshot = list_;
    }
    for (const Handler& handler : *snapshot) handler(args...);
  }

  // Called with lock_ held. The old list is released outside the snapshot lock:
  // its last reference may destroy subscribers.
  void Publish(std::shared_ptr<List> next) {
    const std::size_t size = next->size();
    std::shared_ptr<const List> previous(std::move(next));
    {
      const SnapshotGuard guard(snapshotLock_);
      list_.swap(previous);
    }
    size_.store(size, std::memory_order_release);
  }

  // Held only while the list pointer is copied or replaced. The event's own lock,
  // not std::atomic_load's: the host and the bridge may each carry a copy of the
  // C++ runtime (a static runtime on Windows), and the runtime's shared_ptr
  // atomics would then lock different mutexes in each module.
  class SnapshotGuard {
   public:
    explicit SnapshotGuard(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~SnapshotGuard() { flag_.clear(std::memory_order_release); }
    SnapshotGuard(const SnapshotGuard&) = delete;
    SnapshotGuard& operator=(const SnapshotGuard&) = delete;

   private:
    std::atomic_flag& flag_;
  };

  std::mutex& lock_;
  std::shared_ptr<const List> list_;
  const std::function<void(bool)> listening_;
  std::atomic<std::size_t> size_{0};
  mutable std::atomic_flag snapshotLock_ = ATOMIC_FLAG_INIT;
};

}  // namespace ZemLogin
