// Token and URL queries: one SDK call each, the answer converted for the host.
#include <algorithm>
#include <string>
#include <string_view>

#include "sdk/login_proxy.h"
#include "support/text_conversion.h"
#include "wrapper/host_args.h"
#include "wrapper/wrapper_core.h"

namespace ZemLogin {
namespace {

constexpr std::int32_t kOnceTokenCapacity = 2048;
// The token kind GetOTP asks the SDK for: the host's one-time password.
constexpr const char kOtpTokenKind[] = "5060";

// The empty host string every text query returns without an answer.
HostText Empty() { return std::u16string(); }

}  // namespace

std::optional<OneTimePassword> WrapperCore::GetOTP() {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return std::nullopt;
  const QuonRegInfo* record = sdk->GetOTP(kOtpTokenKind);
  if (!record) return std::nullopt;
  // Bounded by the field: an SDK that fills it whole leaves no NUL to stop at.
  return OneTimePassword{record->tokenType,
                         AnsiToHost(std::string_view(record->token, sizeof record->token))};
}

HostText WrapperCore::GetWebToken() {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return Empty();
  return AnsiToHost(sdk->GetWebToken());
}

HostText WrapperCore::GetBindMobileWebUrl() {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return Empty();
  return AnsiToHost(sdk->GetBindMobileWebUrl());
}

HostText WrapperCore::GetQUrlData() {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return Empty();
  return AnsiToHost(sdk->GetQUrlData(0, "", ""));
}

HostText WrapperCore::GetAppCommonData(std::uint64_t uid) {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return Empty();
  return AnsiToHost(sdk->GetAppCommonData(uid));
}

HostText WrapperCore::GetH5InfoEx(std::uint64_t uid) {
  // The SDK serves H5 info and common data through one operation.
  return GetAppCommonData(uid);
}

HostText WrapperCore::GetWebTokenUrl(const HostText& baseUrl, const HostText& busiId,
                                     const HostText& domainList) {
  ILoginProxy* const sdk = BoundSdk();
  if (!IsPresent(baseUrl) || !IsPresent(busiId) || !IsPresent(domainList)) return Empty();
  if (!sdk) return Empty();
  const std::string base = HostToAnsi(baseUrl);
  const std::string business = HostToAnsi(busiId);
  const std::string domains = HostToAnsi(domainList);
  return AnsiToHost(sdk->GetWebTokenUrl(base.c_str(), business.c_str(), domains.c_str()));
}

HostText WrapperCore::GetOnceLoginToken() {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return Empty();
  char buffer[kOnceTokenCapacity + 1] = {};
  const std::int32_t written = sdk->GetOnceLoginToken(buffer, kOnceTokenCapacity);
  // A count outside the buffer is the SDK's fault; never read past what we own.
  const std::int32_t count = std::clamp<std::int32_t>(written, 0, kOnceTokenCapacity);
  return AnsiToHost(std::string_view(buffer, static_cast<std::size_t>(count)));
}

HostText WrapperCore::GetUnionId(std::uint64_t uid, const HostText& develperId) {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return Empty();
  const std::string developer = HostToAnsi(develperId);
  return AnsiToHost(sdk->GetUnionId(uid, developer.c_str()));
}

}  // namespace ZemLogin
