/// @file
/// @brief ZemLogin::Delegate, the subscriber of an event, with multicast-delegate identity.
#pragma once

#include "zemlogin/cplusplus_version.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ZemLogin {

/// A subscriber: any callable taking `Args`. Equality is a multicast delegate's:
/// - made from a plain function (`ev += &f` or `ev += f`), a subscriber equals
///   every other subscriber made from the same function, so `ev -= &f` removes
///   it;
/// - made from anything else (a lambda, a functor, a std::function), identity
///   follows construction: copies of one Delegate compare equal, two Delegates
///   built separately compare unequal even from the same lambda, so keep the
///   Delegate you subscribed to unsubscribe it later:
///
/// @code
/// ZemLogin::EventLoginSuccess onSuccess = [&](auto&&...) { /* ... */ };
/// login.OnLoginSuccess += onSuccess;
/// login.OnLoginSuccess -= onSuccess;   // removes it
/// login.OnLoginSuccess -= [&](auto&&...) { /* ... */ };   // another lambda: removes nothing
/// @endcode
///
/// A Delegate is immutable once built, so copies may be used on any thread.
/// @tparam Tag keeps the subscriber types of different events distinct even when
///   their arguments match (the subscriber type itself, see events.h).
/// @tparam Args the event's arguments.
template <class Tag, class... Args>
class Delegate {
 public:
  /// The callable a subscriber holds.
  using Function = std::function<void(Args...)>;

  /// An empty subscriber; subscribing it does nothing.
  Delegate() = default;

  /// A subscriber calling `callable` (implicit, so lambdas and functions
  /// subscribe directly). A null function pointer or an empty std::function
  /// makes an empty subscriber. Throws what copying or moving `callable` throws,
  /// or std::bad_alloc.

  template <class F, class = std::enable_if_t<!std::is_base_of_v<Delegate, std::decay_t<F>> &&
                                              std::is_invocable_v<F&, Args...>>>
  Delegate(F&& callable)  // NOLINT: implicit, so lambdas subscribe directly
      : target_(MakeTarget(std::forward<F>(callable))), function_(FunctionKey(callable)) {}

  /// True unless the subscriber is empty.
  explicit operator bool() const noexcept { return target_ != nullptr; }

  /// Calls the callable; what it throws propagates (the wrapper contains it:
  /// see LoginWrapper). Must not be called on an empty subscriber.
  void operator()(Args... args) const { (*target_)(std::forward<Args>(args)...); }

  /// Equal when both were made from the same plain function, or are copies of
  /// one Delegate made from anything else (two empty subscribers are equal).
  friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
    if (a.function_ || b.function_) return a.function_ == b.function_;
    return a.target_ == b.target_;
  }
  /// The negation of operator==.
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
    if constexpr (std::is_pointer_v<Decayed> &&
                  std::is_function_v<std::remove_pointer_t<Decayed>>) {
      return reinterpret_cast<FunctionAddress>(static_cast<Decayed>(callable));
    } else {
      return nullptr;
    }
  }

  std::shared_ptr<const Function> target_;
  FunctionAddress function_ = nullptr;
};

}  // namespace ZemLogin
