// Subscriber types of the wrapper's events, with multicast-delegate identity.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ZemLogin {

// A subscriber: any callable taking Args. Equality is a multicast delegate's:
// - made from a plain function (`ev += &f` or `ev += f`), a subscriber equals
//   every other subscriber made from the same function, so `ev -= &f` removes
//   it;
// - made from anything else (a lambda, a functor, a std::function), identity
//   follows construction: copies of one Delegate compare equal, two Delegates
//   built separately compare unequal even from the same lambda, so keep the
//   Delegate you subscribed to unsubscribe it later.
// `Tag` keeps the subscriber types of different events distinct even when their
// arguments match.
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
      : target_(MakeTarget(std::forward<F>(callable))), function_(FunctionKey(callable)) {}

  explicit operator bool() const noexcept { return target_ != nullptr; }

  void operator()(Args... args) const { (*target_)(std::forward<Args>(args)...); }

  friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
    if (a.function_ || b.function_) return a.function_ == b.function_;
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

  // The function a subscriber was made from, as its identity; null for any other
  // callable, and for a null function pointer (an empty subscriber).
  using FunctionAddress = void (*)();
  template <class F>
  static FunctionAddress FunctionKey(F& callable) noexcept {
    using Decayed = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Decayed> && std::is_function_v<std::remove_pointer_t<Decayed>>) {
      return reinterpret_cast<FunctionAddress>(static_cast<Decayed>(callable));
    } else {
      return nullptr;
    }
  }

  std::shared_ptr<const Function> target_;
  FunctionAddress function_ = nullptr;
};

}  // namespace ZemLogin
