// Builds the benchmark texts; every one is valid for the bridge and raises an event.
#include "notification_texts.h"

#include <stdexcept>

namespace zemlogin_bench {
namespace {

// Steps through the alphabet by 7, which shares no factor with 64, so all 64 characters appear
// before the pattern repeats: i = 0, 1, 2 pick indexes 3, 10, 17, giving "DKR". None of them needs
// escaping in JSON, so each adds exactly one byte to the text, which LoginResultTextOfSize relies
// on.
std::string Credential(std::size_t length) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text(length, 'A');
  for (std::size_t i = 0; i < length; ++i) text[i] = kAlphabet[(i * 7 + 3) % 64];
  return text;
}

// The index makes each entry's URL distinct; its digits also set the length, so entry 10 is one
// byte longer than entry 9.
std::string NextVerifyEntry(std::size_t index) {
  return "{\"strategy\":\"64\",\"select_title\":\"网页验证\",\"prompt_title\":\"安全验证\","
         "\"prompt_content\":\"请完成网页验证\",\"data_type\":\"4\","
         "\"data\":\"https://verify.example.com/check?t=" +
         std::to_string(index) + "\",\"box_high\":320,\"box_length\":480}";
}

}  // namespace

// The passport is pasted in unescaped, so it must hold no quotes, backslashes or control
// characters.
std::string LoginResultText(std::size_t nextVerifyEntries, std::size_t credentialLength,
                            const std::string& passport) {
  std::string entries;
  for (std::size_t i = 0; i < nextVerifyEntries; ++i) {
    // Commas go only between entries, so zero entries leave a valid empty array.
    if (i) entries += ',';
    entries += NextVerifyEntry(i);
  }
  return "{\"op_cmd\":\"1\",\"json_ver\":\"1\",\"login_res\":{"
         "\"errcode\":\"0\",\"description\":\"登录成功\",\"uiaction\":\"0\","
         "\"uid\":\"1234567890123\",\"vqid\":\"88001234\",\"userId\":\"u1234567890\","
         "\"passport\":\"" +
         passport +
         "\",\"mobile_mask\":\"138****0000\","
         "\"email_mask\":\"z***@example.com\",\"credit\":\"" +
         Credential(credentialLength) +
         "\",\"new_user\":\"0\",\"context\":\"UP_Login\",\"url\":\"\","
         "\"next_verify\":[" +
         entries +
         "],\"3rd\":{\"3rd_uid\":\"wx_0123456789\",\"3rd_nickname\":\"小张\","
         "\"3rd_img\":\"https://img.example.com/a.png\",\"3rd_gen\":\"1\","
         "\"3rd_unionid\":\"union_0123456789\",\"openid_vquid\":\"9876543210\"}}}";
}

std::string LoginResultTextOfSize(std::size_t size) {
  const std::size_t base = LoginResultText(1, 0).size();
  // Without this check the unsigned subtraction below would wrap to a huge length.
  if (size < base) throw std::invalid_argument("login result smaller than its members");
  return LoginResultText(1, size - base);
}

std::string LoginResultTextWithPassportOfSize(std::size_t size) {
  // Must use the same entry count and credential length as the final call, or the size would be
  // off.
  const std::size_t base = LoginResultText(1, 200, "").size();
  if (size < base) throw std::invalid_argument("login result smaller than its members");
  static const char kName[] = "张三的账号zhang.san";  // 5 characters of 3 bytes, then ASCII
  std::string passport;
  while (passport.size() + sizeof kName - 1 <= size - base) passport += kName;
  // Only ever grows the string, so no UTF-8 character is cut: for 50 bytes, two 24-byte names fit
  // and two dots follow.
  passport.resize(size - base, '.');
  return LoginResultText(1, 200, passport);
}

std::string KickOffText() {
  return "{\"op_cmd\":\"102\",\"json_ver\":\"1\",\"kickoff\":{\"uid\":\"1234567890123\","
         "\"type\":\"1\",\"text\":\"您的账号已在另一台设备上登录\",\"title\":\"下线通知\","
         "\"richContext\":\"\"}}";
}

std::string SmsFailureText() {
  return "{\"op_cmd\":\"2\",\"json_ver\":\"1\",\"sendsms_res\":{\"errcode\":\"3\","
         "\"description\":\"短信发送过于频繁，请稍后再试\",\"uiaction\":\"1\","
         "\"context\":\"Mobile_Login\",\"next_verify\":[]}}";
}

std::string AsciiPacket(std::size_t size) {
  static const char kText[] =
      "{\"cmd\":\"relay\",\"seq\":42,\"body\":\"The quick brown fox jumps over the lazy dog\"}";
  std::string packet;
  while (packet.size() < size) packet += kText;
  // Cutting at any byte is fine because the text is pure ASCII.
  packet.resize(size);
  return packet;
}

std::string CjkUtf8Packet(std::size_t size) {
  static const char kText[] = "登录服务器返回的数据包内容";  // 13 characters, 39 bytes
  // Whole phrases, then single 3-byte characters, then dots: 100 bytes is 78 + 21 + 1, with no
  // character split.
  std::string packet;
  while (packet.size() + sizeof kText - 1 <= size) packet += kText;
  while (packet.size() + 3 <= size) packet += "中";
  while (packet.size() < size) packet += '.';
  return packet;
}

}  // namespace zemlogin_bench
