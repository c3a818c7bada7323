// The command codes the converter knows: code, payload key and record kind of each.
#pragma once

#include <cstdint>

// X(code, payload key, record kind) for each of the 18 known commands. Every other
// code (0, negative codes, 13 to 16, 18 to 99, above 104) selects no record.
#define ZEMAUTH_COMMAND_TABLE(X)                        \
  X(1, "login_res", LoginEvent)                         \
  X(2, "sendsms_res", SendSmsEvent)                     \
  X(3, "refreshpic_res", RefreshPicEvent)               \
  X(4, "query_res", QueryEvent)                         \
  X(5, "anonymous_res", AnonymousEvent)                 \
  X(6, "timeout", TimeoutEvent)                         \
  X(7, "credit_renew", CreditRenewEvent)                \
  X(8, "verify_smscode_res", VerifySmsCodeEvent)        \
  X(9, "register_res", RegisterEvent)                   \
  X(10, "check_modpwd_res", CheckModPwdEvent)           \
  X(11, "modpwd_res", ModPwdEvent)                      \
  X(12, "checkreg_res", AuthCheckRegEvent)              \
  X(17, "exchange_3rdtoken_res", Exchange3rdTokenEvent) \
  X(100, "get_vq_list", QuickGetVQListEvent)            \
  X(101, "get_vq_ticket", QuickGetVQTicketEvent)        \
  X(102, "kickoff", KickOffEvent)                       \
  X(103, "thirdAuth", ThirdLoginAuthEvent)              \
  X(104, "thirdSessionLoginId", PackThirdSessionLoginIdEvent)

namespace zemauth {

#define ZEMAUTH_DECLARE_KIND(code, payloadKey, Kind) class Kind;
ZEMAUTH_COMMAND_TABLE(ZEMAUTH_DECLARE_KIND)
#undef ZEMAUTH_DECLARE_KIND

// CommandOf<Kind>::code and ::payloadKey, read by each record for its kCode and kPayloadKey.
template <class Kind>
struct CommandOf;

#define ZEMAUTH_DEFINE_COMMAND_OF(commandCode, commandPayloadKey, Kind) \
  template <>                                                           \
  struct CommandOf<Kind> {                                              \
    static constexpr std::int32_t code = commandCode;                   \
    static constexpr const char* payloadKey = commandPayloadKey;        \
  };
ZEMAUTH_COMMAND_TABLE(ZEMAUTH_DEFINE_COMMAND_OF)
#undef ZEMAUTH_DEFINE_COMMAND_OF

}  // namespace zemauth
