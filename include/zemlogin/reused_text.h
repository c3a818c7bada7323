/// @file
/// @brief ZemLogin::detail::ReusedText, an event's text argument made without
/// an allocation per event.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "zemlogin/host_string.h"
#include "zemlogin/striped_count.h"
#include "zemlogin/zemlogin.h"

namespace ZemLogin {
namespace detail {

// The strings one owner's delivering threads keep from one text to the next.
// Threads map onto slots by number, as onto the stripes of StripedCount; the
// first thread to copy a text on a slot owns it for the owner's lifetime, and
// only it touches the slot's string. The others on that slot copy into a
// string of their own. Nothing is kept per thread, so a thread's exit has
// nothing to destroy.
class ThreadTexts {
 public:
  static constexpr std::size_t kSlots = 16;
  // A kept string grown past this many units is freed after its event.
  static constexpr std::size_t kKeptLength = 4096;

  ThreadTexts() : slots_(new Slot[kSlots]) {}
  ThreadTexts(const ThreadTexts&) = delete;
  ThreadTexts& operator=(const ThreadTexts&) = delete;

 private:
  friend class ReusedText;
  struct alignas(64) Slot {
    std::atomic<std::uint32_t> owner{0};  // the owning thread's number; 0 until one copies
    HostString text;
    bool inUse = false;  // a raise on the owner holds the string
  };

  // The calling thread's slot when it owns it and the slot is free, else null.
  Slot* Claim() noexcept {
    const std::uint32_t number = ThreadNumber();
    Slot& slot = slots_[number % kSlots];
    std::uint32_t owner = slot.owner.load(std::memory_order_relaxed);
    if (owner == 0 && slot.owner.compare_exchange_strong(owner, number)) owner = number;
    return owner == number && !slot.inUse ? &slot : nullptr;
  }

  std::unique_ptr<Slot[]> slots_;
};

// The HostString a subscriber is handed for a text the C interface delivered,
// for the length of one raise: in the calling thread's kept string where it
// has one (a text no longer than one before then costs a copy and no
// allocation), else in a string of its own, as for a raise nested in a
// subscriber. Null reads as absent.
class ReusedText {
 public:
  ReusedText(ThreadTexts& texts, const zemlogin_char16* text, std::size_t length)
      : slot_(text ? texts.Claim() : nullptr),
        own_(slot_ || !text ? HostString() : HostString(std::in_place, text, length)) {
    if (slot_) {
      if (slot_->text) {
        // Clear and append: within the capacity a plain copy, unlike assign,
        // which first checks whether the text lies inside the string.
        slot_->text->clear();
        slot_->text->append(text, length);
      } else {
        slot_->text.emplace(text, length);
      }
      slot_->inUse = true;  // only once copied: a throw above leaves it free
    }
  }
  ~ReusedText() {
    if (!slot_) return;
    if (slot_->text->capacity() > ThreadTexts::kKeptLength) slot_->text.reset();
    slot_->inUse = false;
  }
  ReusedText(const ReusedText&) = delete;
  ReusedText& operator=(const ReusedText&) = delete;

  const HostString& get() const { return slot_ ? slot_->text : own_; }

 private:
  ThreadTexts::Slot* const slot_;
  HostString own_;
};

}  // namespace detail
}  // namespace ZemLogin
