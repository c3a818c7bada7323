// Host strings, ANSI strings and UTF-8 text, converted through the platform.
#include "support/text_conversion.h"

#include "platform/platform.h"

namespace ZemLogin {
namespace {

template <typename Char>
std::basic_string_view<Char> UpToFirstNul(std::basic_string_view<Char> text) {
  return text.substr(0, text.find(Char{}));
}

}  // namespace

std::string HostToAnsi(const HostString& text) {
  if (!text) return std::string();
  return platform::Utf16ToAnsi(UpToFirstNul(std::u16string_view(*text)),
                               platform::BestFit::kForbidden);
}

bool TranslateString(std::string& outString, const HostString& inString) {
  if (!inString || inString->empty()) return false;
  outString = HostToAnsi(inString);
  return true;
}

HostString AnsiToHost(const char* text) {
  if (text == nullptr) return std::u16string();
  return platform::AnsiToUtf16(std::string_view(text));
}

HostString AnsiToHost(std::string_view text) {
  return platform::AnsiToUtf16(UpToFirstNul(text));
}

std::string UTF8_To_string(const std::string& str) {
  const std::string_view text = UpToFirstNul(std::string_view(str));
  if (text.empty()) return std::string();
  // Best fit is allowed here, unlike host to ANSI: SDK texts are only shown.
  return platform::Utf16ToAnsi(platform::Utf8ToUtf16(text), platform::BestFit::kAllowed);
}

}  // namespace ZemLogin
