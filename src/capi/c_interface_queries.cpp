// C interface: token and URL queries. Every text goes out through Out(), so
// the one ownership rule holds: the caller frees it with zemlogin_string_free.
// How a query ends on a failure: wrapper/failure_policy.h.
#include <cstdint>
#include <new>
#include <optional>

#include "capi/c_interface.h"

using ZemLogin::HostText;
using ZemLogin::WrapperCore;
using ZemLogin::cinterface::In;
using ZemLogin::cinterface::Out;
using ZemLogin::cinterface::Run;

namespace {

// The caller's copy of a query's answer; a copy that cannot be made is the
// query's failure.
zemlogin_char16* Copied(const HostText& answer, size_t* length) {
  // An empty text passes, because Out still allocates room for its terminator. Null means that
  // there was no text or no memory for the copy, and the throw turns either into a failure for Run
  // to handle.
  zemlogin_char16* copy = Out(answer, length);
  if (!copy) throw std::bad_alloc();
  return copy;
}

// Runs one text query behind the barrier; null on failure.
template <class Query>
zemlogin_char16* TextQuery(zemlogin_wrapper* wrapper, const char* operation, size_t* length,
                           Query&& query) noexcept {
  // Cleared before Run starts, so the caller reads 0 even when the query throws before Out is
  // reached. Out stores the real length only once the copy exists.
  if (length) *length = 0;
  // The cast gives the fallback value the same pointer type that the lambda returns; a bare
  // nullptr would have the type std::nullptr_t.
  return Run<ZemLogin::failure_policy::kQuery>(
      wrapper, operation, static_cast<zemlogin_char16*>(nullptr),
      [&](WrapperCore& core) { return Copied(query(core), length); });
}

}  // namespace

extern "C" {

// Returns 1 with pair filled, or 0 with pair, if given, left zeroed. On 1 the caller owns
// pair->token.
std::int32_t ZEMLOGIN_CALL zemlogin_get_otp(zemlogin_wrapper* wrapper, zemlogin_token_pair* pair) {
  // The old contents are overwritten, not freed: a caller that reuses a pair must free its earlier
  // token first.
  if (pair) *pair = zemlogin_token_pair{};
  return Run<ZemLogin::failure_policy::kQuery>(
      wrapper, "zemlogin_get_otp", 0, [&](WrapperCore& core) -> std::int32_t {
        if (!pair) return 0;  // nowhere to put an answer: the SDK is not asked
        const std::optional<ZemLogin::OneTimePassword> otp = core.GetOTP();
        // No password is an ordinary answer of 0, with no exception raised.
        if (!otp) return 0;
        size_t length = 0;
        // Copied can throw, so it runs before any field of pair is written. Otherwise a failed
        // copy could leave a token type with no token beside it.
        zemlogin_char16* token = Copied(otp->token, &length);
        pair->tokenType = otp->type;
        pair->token = token;
        // Counts char16 units without the terminator: a six-character ASCII token gives 6, though
        // seven units were allocated.
        pair->tokenLength = length;
        return 1;
      });
}

// The operation string repeats the exported name by hand here and in the other queries, so
// renaming a function means changing both.
zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_web_token(zemlogin_wrapper* wrapper, size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_web_token", length,
                   [](WrapperCore& core) { return core.GetWebToken(); });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_bind_mobile_web_url(zemlogin_wrapper* wrapper,
                                                                size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_bind_mobile_web_url", length,
                   [](WrapperCore& core) { return core.GetBindMobileWebUrl(); });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_q_url_data(zemlogin_wrapper* wrapper, size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_q_url_data", length,
                   [](WrapperCore& core) { return core.GetQUrlData(); });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_app_common_data(zemlogin_wrapper* wrapper,
                                                            std::uint64_t uid, size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_app_common_data", length,
                   [&](WrapperCore& core) { return core.GetAppCommonData(uid); });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_h5_info_ex(zemlogin_wrapper* wrapper, std::uint64_t uid,
                                                       size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_h5_info_ex", length,
                   [&](WrapperCore& core) { return core.GetH5InfoEx(uid); });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_web_token_url(
    zemlogin_wrapper* wrapper, const zemlogin_char16* baseUrl, size_t baseUrlLength,
    const zemlogin_char16* busiId, size_t busiIdLength, const zemlogin_char16* domainList,
    size_t domainListLength, size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_web_token_url", length, [&](WrapperCore& core) {
    // In is called inside the lambda, not in the argument list of TextQuery, so an exception from
    // it is raised behind the barrier. Each text pairs with the length that follows it, while the
    // last parameter, length, is the output.
    return core.GetWebTokenUrl(In(baseUrl, baseUrlLength), In(busiId, busiIdLength),
                               In(domainList, domainListLength));
  });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_once_login_token(zemlogin_wrapper* wrapper,
                                                             size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_once_login_token", length,
                   [](WrapperCore& core) { return core.GetOnceLoginToken(); });
}

zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_union_id(zemlogin_wrapper* wrapper, std::uint64_t uid,
                                                     const zemlogin_char16* develperId,
                                                     size_t develperIdLength, size_t* length) {
  return TextQuery(wrapper, "zemlogin_get_union_id", length, [&](WrapperCore& core) {
    // Only develperId is a text and needs In; uid passes through as a plain number.
    return core.GetUnionId(uid, In(develperId, develperIdLength));
  });
}

}  // extern "C"
