/// @file
/// @brief ZemLogin::detail::ReusedText, an event's text argument made without
/// an allocation per event.
#pragma once

#include <cstddef>
#include <string>

#include "zemlogin/host_string.h"
#include "zemlogin/zemlogin.h"

namespace ZemLogin {
namespace detail {

// The HostString a subscriber is handed for a text the C interface delivered:
// copied into a string the delivering thread keeps from one event to the next,
// so that a text no longer than one before costs a copy and no allocation. A
// raise nested in a subscriber on the same thread gets a string of its own; a
// string grown past kKeptLength is freed after the event, so a thread keeps
// little memory. Null reads as absent. Lives only for the raise.
class ReusedText {
 public:
  static constexpr std::size_t kKeptLength = 4096;

  ReusedText(const zemlogin_char16* text, std::size_t length)
      : kept_(Kept()), reusing_(text && !kept_.inUse) {
    if (reusing_) {
      if (kept_.text) {
        // Clear and append: within the capacity a plain copy, unlike assign,
        // which first checks whether the text lies inside the string.
        kept_.text->clear();
        kept_.text->append(text, length);
      } else {
        kept_.text.emplace(text, length);
      }
      kept_.inUse = true;  // only once copied: a throw above leaves it free
    } else if (text) {
      own_.emplace(text, length);
    }
  }
  ~ReusedText() {
    if (!reusing_) return;
    if (kept_.text->capacity() > kKeptLength) kept_.text.reset();
    kept_.inUse = false;
  }
  ReusedText(const ReusedText&) = delete;
  ReusedText& operator=(const ReusedText&) = delete;

  const HostString& get() const { return reusing_ ? kept_.text : own_; }

 private:
  struct Thread {
    HostString text;
    bool inUse = false;
  };
  static Thread& Kept() noexcept {
    thread_local Thread kept;
    return kept;
  }

  Thread& kept_;
  const bool reusing_;
  HostString own_;
};

}  // namespace detail
}  // namespace ZemLogin
