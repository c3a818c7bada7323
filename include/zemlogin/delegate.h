// Subscriber types of the wrapper's events, with multicast-delegate identity.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ZemLogin {

// A subscriber: any callable taking Args. Identity follows construction, as a
// delegate's does: copies of one Delegate compare equal, two Delegates built
// separately (even from the same function) compare unequal. `Tag` keeps the
// subscriber types of different events distinct even when their arguments match.
template <class Tag, class... Args>
class Delegate {
 public:
  using Function = std::function<void(Args...)>;

  // An empty subscriber; subscribing it does nothing.
  Delegate() = default;

  template <class F,
            class = std::enable_if_t<!std::is_base_of_v<Delegate, std::decay_t<F>> &&
                                     std::is_invocable_v<F&, Args...>>>
  Delegate(F&& callable)  // NOLINT: implicit, so lambdas subscribe directly
      : target_(MakeTarget(std::forward<F>(callable))) {}

  explicit operator bool() const noexcept { return target_ != nullptr; }

  void operator()(Args... args) const { (*target_)(std::forward<Args>(args)...); }

  friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
    return a.target_ == b.target_;
  }
  friend bool operator!=(const Delegate& a, const Delegate& b) noexcept { return !(a == b); }

 private:
  template <class F>
  static std::shared_ptr<const Function> MakeTarget(F&& callable) {
    Function function(std::forward<F>(callable));
    if (!function) return nullptr;  // a null function pointer or empty std::function
    return std::make_shared<const Function>(std::move(function));
  }

  std::shared_ptr<const Function> target_;
};

}  // namespace ZemLogin
