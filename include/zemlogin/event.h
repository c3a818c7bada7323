// An event: a subscriber list that only its owner can raise.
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

// Subscribing appends, unsubscribing removes the last equal entry, and both
// serialise on the owner's lock and publish a new list (copy on write). Raising
// copies the list current at that moment without taking the owner's lock (only
// a pointer-sized critical section of the event's own) and calls every
// entry in subscription order; subscribers added or removed meanwhile do not
// affect a raise in progress. An exception from a subscriber ends the raise and
// propagates to the raiser.
//
// An owner may ask to hear when the list becomes non-empty (true) and empty
// again (false); `listening` is called with the owner's lock held, in order.
template <class Owner, class Handler>
class Event {
 public:
  explicit Event(std::mutex& lock) : lock_(lock), list_(std::make_shared<const List>()) {}
  Event(std::mutex& lock, std::function<void(bool)> listening)
      : lock_(lock), list_(std::make_shared<const List>()), listening_(std::move(listening)) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Appends `handler`; an empty handler is ignored.
  Event& operator+=(const Handler& handler) {
    if (!handler) return *this;
    std::lock_guard<std::mutex> guard(lock_);
    auto next = std::make_shared<List>(*list_);  // only writers replace it, and we hold their lock
    next->push_back(handler);
    Publish(std::move(next));
    if (listening_ && list_->size() == 1) listening_(true);
    return *this;
  }

  // Removes the last entry equal to `handler`; leaves the list alone if there is none.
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

  // True when at least one subscriber is in the list right now. One load, so a
  // raiser can skip preparing arguments nobody hears.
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
