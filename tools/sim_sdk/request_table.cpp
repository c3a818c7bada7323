// Pending-request bookkeeping and its time-out thread.
#include "sim_sdk/request_table.h"

#include <utility>
#include <vector>

namespace zemsim {

// Keeps unanswered requests by id and lets a timer thread report those whose deadline passes. A
// reply claims its request through Take, while the timer removes expired ones itself; both do so
// under one lock, so a request is either answered or expired, not both. The thread starts as the
// last member, when all it uses already exists.
RequestTable::RequestTable(std::chrono::milliseconds timeout, ExpiryHandler onExpired)
    : timeout_(timeout), onExpired_(std::move(onExpired)), timer_([this] { Run(); }) {}

RequestTable::~RequestTable() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  timer_.join();
}

void RequestTable::Add(std::uint64_t id, PendingRequest request) {
  request.deadline = std::chrono::steady_clock::now() + timeout_;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Adding an id that is still pending replaces the earlier request and its deadline.
    pending_[id] = std::move(request);
  }
  // Wakes the timer, which may be waiting without a limit because the table was empty.
  changed_.notify_all();
}

std::optional<PendingRequest> RequestTable::Take(std::uint64_t id) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = pending_.find(id);
  if (found == pending_.end()) return std::nullopt;
  PendingRequest request = std::move(found->second);
  pending_.erase(found);
  return request;
}

void RequestTable::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::pair<std::uint64_t, PendingRequest>> expired;
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.deadline <= now) {
        expired.emplace_back(it->first, std::move(it->second));
        it = pending_.erase(it);
      } else {
        if (it->second.deadline < next) next = it->second.deadline;
        ++it;
      }
    }
    if (!expired.empty()) {
      // The handler calls into the host; holding the lock there would stall
      // every reply meanwhile and deadlock a handler that sends a request.
      guard.unlock();
      for (const auto& [id, request] : expired) onExpired_(id, request);
      guard.lock();
      continue;
    }
    // max() means nothing is pending. Early wake-ups do no harm, as each pass checks the deadlines
    // afresh.
    if (next == std::chrono::steady_clock::time_point::max())
      changed_.wait(guard);
    else
      changed_.wait_until(guard, next);
  }
}

}  // namespace zemsim
