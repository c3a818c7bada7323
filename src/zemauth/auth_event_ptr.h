// The owning handle of a notification record, and the checked downcast to a record kind.
#pragma once

#include <memory>

#include "zemauth/auth_base_event.h"

namespace zemauth {

// Destroys a record as the kind its op_cmd names (records have no virtual
// destructor); an op_cmd outside the command table destroys a bare envelope.
struct AuthEventDeleter {
  void operator()(AuthBaseEvent* event) const noexcept;
};

// What AuthEventConverter::toAuthEvent returns. Only records it created may be
// put in one: the deleter trusts op_cmd to name the object's real kind.
using AuthEventPtr = std::unique_ptr<AuthBaseEvent, AuthEventDeleter>;

// The record as kind K when its op_cmd is K's code, else nullptr. Like the
// deleter it trusts op_cmd, so use it on records from the converter (a bare
// envelope after unmarshall also carries a code but is no record).
template <class K>
const K* as(const AuthBaseEvent& event) noexcept {
  return event.op_cmd == K::kCode ? static_cast<const K*>(&event) : nullptr;
}
template <class K>
K* as(AuthBaseEvent& event) noexcept {
  return event.op_cmd == K::kCode ? static_cast<K*>(&event) : nullptr;
}

}  // namespace zemauth
