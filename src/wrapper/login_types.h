// Login-type tags the SDK receives with its requests.
#pragma once

namespace ZemLogin {

inline constexpr const char UserPwdType[] = "UP_Login";
inline constexpr const char QrLoginType[] = "QR_Login";
inline constexpr const char AnonymouLoginType[] = "Anonymou_Login";
inline constexpr const char MobileLoginType[] = "Mobile_Login";
inline constexpr const char VQLoginType[] = "VQ_Login";

}  // namespace ZemLogin
