// The actions a login result's uiaction asks of the client.
#pragma once

#include <cstdint>

namespace zemauth {

// LoginEvent::uiaction. The dispatcher tells these four apart; the SDK carries
// out every other action itself. The SMS and registration results use the
// failure's code too: a missing payload reads as kFailed for all of them.
namespace login_action {
inline constexpr std::int32_t kSucceeded = 0;   // logged in
inline constexpr std::int32_t kFailed = 1;      // not logged in; errcode and description say why
inline constexpr std::int32_t kVerify = 2;      // a secondary verification, next_verify says which
inline constexpr std::int32_t kJumpToPage = 6;  // open the page whose address is the description
}  // namespace login_action

}  // namespace zemauth
