// The owning handle of a notification record, and the checked downcast to a record kind.
#pragma once

#include <memory>

#include "zemauth/auth_base_event.h"

namespace zemauth {

// Destroys a record as the kind it was constructed as (records have no virtual
// destructor); an envelope that is no record is destroyed as one.
struct AuthEventDeleter {
  void operator()(AuthBaseEvent* event) const noexcept;
};

// What AuthEventConverter::toAuthEvent returns. The deleter goes by kind(),
// which the object's constructor set and nothing changes afterwards.
using AuthEventPtr = std::unique_ptr<AuthBaseEvent, AuthEventDeleter>;

// The record as kind K when it was constructed as K, else nullptr (an envelope
// that carries K's code but is no record gives nullptr too).
template <class K>
const K* as(const AuthBaseEvent& event) noexcept {
  return event.kind() == K::kCode ? static_cast<const K*>(&event) : nullptr;
}
template <class K>
K* as(AuthBaseEvent& event) noexcept {
  return event.kind() == K::kCode ? static_cast<K*>(&event) : nullptr;
}

}  // namespace zemauth
