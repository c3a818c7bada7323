/// @file
/// @brief ZemLogin::Event, a subscriber list that only its owner can raise.
#pragma once

#include "zemlogin/cplusplus_version.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "zemlogin/striped_count.h"
#include "zemlogin/subscription_lock.h"

namespace ZemLogin {

/// An event: a subscriber list that only its owner can raise.
///
/// Subscribing appends, unsubscribing removes the last equal entry, and both
/// serialise on the owner's lock and publish a new list (copy on write); both
/// are safe on any thread at any time, inside a subscriber of the same event
/// too. Raising reads the list current at that moment without taking the
/// owner's lock, and without writing anything other threads raising the same
/// event write, and calls every entry in subscription order; subscribers added
/// or removed meanwhile do not affect a raise in progress, so a subscriber
/// removed on one thread may still be called once by a raise already running
/// on another. An exception from a subscriber ends the raise (the later
/// subscribers of that raise are not called) and propagates to the raiser,
/// which for the events of LoginWrapper contains it.
///
/// A list that was replaced is destroyed, with the subscribers it holds, once
/// no raise that began before the replacement is still running: at once when
/// no raise is running then, else by the next raise or change of the list that
/// finds those raises ended, or by the event's destructor.
///
/// Where the system lets one thread make every thread of the process pass a
/// memory barrier (Linux), a raise counts itself with plain stores, and a change
/// of the list pays for it with that barrier (a few microseconds).
///
/// An owner may ask to hear when the list becomes non-empty (true) and empty
/// again (false); `listening` is called with the owner's lock held, in order.
/// @tparam Owner the one class that may raise the event.
/// @tparam Handler the subscriber type, a Delegate (see events.h).
template <class Owner, class Handler>
class Event {
 public:
  /// An event without subscribers whose changes serialise on `lock`, which must
  /// outlive it. Throws std::bad_alloc when its counts cannot be allocated.
  explicit Event(SubscriptionLock& lock) : lock_(lock) {}
  /// As Event(SubscriptionLock&), and calls `listening(true)` when the first subscriber
  /// arrives and `listening(false)` when the last one leaves.
  Event(SubscriptionLock& lock, std::function<void(bool)> listening)
      : lock_(lock), listening_(std::move(listening)) {}
  /// Destroys the list and the lists replaced before; no raise may be running.
  ~Event() {
    delete list_.load(std::memory_order_relaxed);
    FreeEvery(retired_.exchange(nullptr, std::memory_order_acquire));
  }
  /// Not copyable: an event belongs to its owner.
  Event(const Event&) = delete;
  /// Not assignable: an event belongs to its owner.
  Event& operator=(const Event&) = delete;

  /// Appends `handler`; an empty handler is ignored. The same subscriber may be
  /// added more than once and is then called once per entry. Throws
  /// std::bad_alloc when the new list cannot be made; the list is unchanged then.
  Event& operator+=(const Handler& handler) {
    if (!handler) return *this;
    std::lock_guard<SubscriptionLock> guard(lock_);
    const List* current = list_.load(std::memory_order_relaxed);  // only writers replace it
    std::unique_ptr<List> next(current ? new List(*current) : new List);
    next->handlers.push_back(handler);
    Replace(next.release());
    if (listening_ && !current) listening_(true);
    return *this;
  }

  /// Removes the last entry equal to `handler` (see Delegate for equality);
  /// leaves the list alone if there is none. Throws std::bad_alloc when the new
  /// list cannot be made; the list is unchanged then.
  Event& operator-=(const Handler& handler) {
    std::lock_guard<SubscriptionLock> guard(lock_);
    const List* current = list_.load(std::memory_order_relaxed);
    if (!current) return *this;
    const auto& handlers = current->handlers;
    const auto found = std::find(handlers.rbegin(), handlers.rend(), handler);
    if (found == handlers.rend()) return *this;
    std::unique_ptr<List> next;
    if (handlers.size() > 1) {
      next.reset(new List(*current));
      next->handlers.erase(next->handlers.begin() + (std::distance(found, handlers.rend()) - 1));
    }
    const bool emptied = !next;
    Replace(next.release());
    if (listening_ && emptied) listening_(false);
    return *this;
  }

  /// True when at least one subscriber is in the list right now. One load, so a
  /// raiser can skip preparing arguments nobody hears.
  bool HasSubscribers() const { return list_.load(std::memory_order_acquire) != nullptr; }

 private:
  friend Owner;

  // One published list, and its place among the replaced ones.
  struct List {
    List() = default;
    List(const List& other) : handlers(other.handlers) {}
    std::vector<Handler> handlers;
    List* nextRetired = nullptr;
    // The stripes of raises not yet seen idle since this list was replaced.
    detail::StripedCount::Stripes unseen = 0;
    // Whether a HeavyFence has run since this list was replaced.
    bool fenced = false;
  };

  template <class... A>
  void Raise(const A&... args) const {
    if (!list_.load(std::memory_order_relaxed)) return;  // nobody to call, nothing to count
    const Raising raising(*this);
    const List* list = list_.load();  // after the raise is counted: see Replace
    if (!list) return;
    for (const Handler& handler : list->handlers) handler(args...);
  }

  // A raise in progress, counted for the lifetime of the lists it may read.
  class Raising {
   public:
    explicit Raising(const Event& event) : event_(event), entry_(event.raises_.Enter()) {}
    ~Raising() {
      detail::StripedCount::Leave(entry_);
      // Read-mostly: only a change of the list makes this true.
      if (event_.retired_.load(std::memory_order_relaxed)) event_.FreeRetired();
    }
    Raising(const Raising&) = delete;
    Raising& operator=(const Raising&) = delete;

   private:
    const Event& event_;
    const detail::StripedCount::Entry entry_;
  };

  // Called with lock_ held. Publishes `next` (null: no subscribers) and retires
  // the list it replaces: a raise counted before this reads the old list, and a
  // raise that reads the old list was counted before the fence that follows
  // this, so the old list goes once each stripe's count has been seen at zero
  // after that fence.
  void Replace(List* next) noexcept {
    List* const previous = list_.exchange(next);
    if (previous) {
      previous->unseen = detail::StripedCount::kEveryStripe;
      PushRetired(previous, previous);
    }
    FreeRetired();
  }

  // Frees the retired lists no raise can still read, and keeps the others for
  // a later attempt. Any thread may call it; one attempt at a time holds the
  // chain, the others find it empty.
  void FreeRetired() const noexcept {
    List* chain = retired_.exchange(nullptr, std::memory_order_acquire);
    // A raise not yet counted when the fence runs reads the lists that replaced these.
    bool fence = false;
    for (const List* list = chain; list; list = list->nextRetired) fence = fence || !list->fenced;
    if (fence) detail::HeavyFence();
    List* kept = nullptr;
    List* keptLast = nullptr;
    while (chain) {
      List* const list = chain;
      chain = chain->nextRetired;
      list->fenced = true;
      list->unseen = raises_.Busy(list->unseen);
      if (list->unseen == 0) {
        delete list;
      } else {
        list->nextRetired = kept;
        kept = list;
        if (!keptLast) keptLast = list;
      }
    }
    if (kept) PushRetired(kept, keptLast);
  }

  // Puts the chain first..last (linked by nextRetired) in front of the retired lists.
  void PushRetired(List* first, List* last) const noexcept {
    List* head = retired_.load(std::memory_order_relaxed);
    do {
      last->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, first, std::memory_order_release,
                                             std::memory_order_relaxed));
  }

  static void FreeEvery(List* chain) noexcept {
    while (chain) delete std::exchange(chain, chain->nextRetired);
  }

  SubscriptionLock& lock_;
  const std::function<void(bool)> listening_;
  // The current list; null while there are no subscribers.
  std::atomic<List*> list_{nullptr};
  // Lists replaced while a raise may still read them, linked by nextRetired.
  mutable std::atomic<List*> retired_{nullptr};
  detail::StripedCount raises_;
};

}  // namespace ZemLogin
