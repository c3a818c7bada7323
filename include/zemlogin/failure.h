/// @file
/// @brief ZemLogin::Failure, what LoginWrapper throws when a call the bridge
/// could not complete must not look like one that succeeded.
#pragma once

#include <stdexcept>
#include <string>

namespace ZemLogin {

/// A failure of the bridge or the SDK that reached the host's call: a
/// standard exception other than std::bad_alloc, or an exception of unknown
/// type, ended the call inside the bridge. The quiet requests and the
/// initialisations throw it only for an exception of unknown type (the SDK
/// throwing an int, say): a standard one ends them quietly.
///
/// Running out of memory is thrown as std::bad_alloc instead, and an exception
/// of a subscriber raised by the call itself (OnEventWSSeted inside
/// SetCurrentNetStatus, the events of the sink's entry points) as that same
/// exception. what() is
/// "<operation>: <message>": the bridge's C function and one English sentence
/// of its own; it never carries an argument, an answer or the text of the
/// original exception, which may hold credentials.
class Failure : public std::runtime_error {
 public:
  /// A failure whose what() is `what`.
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ZemLogin
