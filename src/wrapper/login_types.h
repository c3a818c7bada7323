// Login-type tags the SDK receives with its requests.
#pragma once

namespace ZemLogin {

inline constexpr const char UserPwdType[] = "UP_Login";
inline constexpr const char QrLoginType[] = "QR_Login";
inline constexpr const char AnonymouLoginType[] = "Anonymou_Login";
inline constexpr const char MobileLoginType[] = "Mobile_Login";
inline constexpr const char VQLoginType[] = "VQ_Login";
inline constexpr const char QQLoginType[] = "QQ_Login";
inline constexpr const char WeChatLoginType[] = "WeChat_Login";
inline constexpr const char SinaLoginType[] = "Sina_Login";
inline constexpr const char VQThirdLoginTpye[] = "VQThird_Login";
inline constexpr const char MobileRegisterType[] = "Register_Login";

}  // namespace ZemLogin
