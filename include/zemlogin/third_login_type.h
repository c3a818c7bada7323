/// @file
/// @brief ZemLogin::ThirdLoginType, the outside account providers a user can log in with.
#pragma once

#include <cstdint>

namespace ZemLogin {

/// The providers of LoginWrapper::SendThirdLoginRequest, numbered as the SDK
/// numbers them.
///
/// The value is passed to the SDK unchanged: the bridge checks no range, so the
/// values 6 to 19, which have no name here, reach the SDK too, as does any
/// other number. The request's outcome arrives as LoginWrapper::OnLoginSuccess
/// or LoginWrapper::OnLoginFailed with the login type the SDK reports.
enum class ThirdLoginType : std::int32_t {
  quonThirdLoginGG = 0,  ///< 0: Google
  quonThirdLoginFB = 1,  ///< 1: Facebook
  quonThirdLoginTW = 2,  ///< 2: Twitter
  quonThirdLoginWX = 3,  ///< 3: WeChat (Weixin)
  quonThirdLoginQQ = 4,  ///< 4: QQ
  quonThirdLoginWB = 5,  ///< 5: Weibo
  /// 20: the SDK's own VQ accounts. The name is kept as the SDK spells it
  /// (`Thrid`, not `Third`), so existing host code keeps compiling.
  quonThridLoginVQ = 20,
};

}  // namespace ZemLogin
