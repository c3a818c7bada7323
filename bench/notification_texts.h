// The texts the benchmarks feed the bridge: SDK notifications and relay packets.
#pragma once

#include <cstddef>
#include <string>

namespace zemlogin_bench {

// A successful login result ("op_cmd" 1, "uiaction" 0) as the SDK writes one:
// a UTF-8 passport and description, a credential of `credentialLength`
// characters, `nextVerifyEntries` secondary-verification strategies and a "3rd"
// object. With the defaults it is about 900 bytes.
std::string LoginResultText(std::size_t nextVerifyEntries = 1, std::size_t credentialLength = 200,
                            const std::string& passport = "张三的账号");

// The login result above with its credential grown so the whole text is `size` bytes.
std::string LoginResultTextOfSize(std::size_t size);

// The default login result with a passport of UTF-8 text and ASCII, grown so
// the whole text is `size` bytes.
std::string LoginResultTextWithPassportOfSize(std::size_t size);

// A kick-off notice with a uid, so the host hears OnKickOff.
std::string KickOffText();

// A failed SMS request (errcode 3), so the host hears OnSendSmsFailed.
std::string SmsFailureText();

// Relay packets of exactly `size` bytes: ASCII text, and CJK text in UTF-8 (the
// codeset the benchmarks run in) padded with ASCII to the exact size.
std::string AsciiPacket(std::size_t size);
std::string CjkUtf8Packet(std::size_t size);

}  // namespace zemlogin_bench
