// Host strings, ANSI strings and UTF-8 text, converted through the platform.
#include "support/text_conversion.h"

#include <cstdint>

#include "platform/platform.h"

namespace ZemLogin {
namespace {

template <typename Char>
std::basic_string_view<Char> UpToFirstNul(std::basic_string_view<Char> text) {
  return text.substr(0, text.find(Char{}));
}

// The same for host strings, in runs of 64 units: char_traits<char16_t>::find
// stops to test every unit and costs half as much as the conversion that
// follows it, while a fixed-length run without an early exit is vectorised.
// (x - 1) & ~x has its top bit set exactly when the unit x is 0.
std::u16string_view UpToFirstNul(std::u16string_view text) {
  constexpr std::size_t kRun = 64;
  const char16_t* units = text.data();
  std::size_t i = 0;
  for (; i + kRun <= text.size(); i += kRun) {
    std::uint16_t zeroMarks = 0;
    for (std::size_t j = 0; j < kRun; ++j) {
      const auto unit = static_cast<std::uint16_t>(units[i + j]);
      zeroMarks |= static_cast<std::uint16_t>((unit - 1u) & ~unit);
    }
    if (zeroMarks & 0x8000u) break;
  }
  for (; i < text.size(); ++i) {
    if (units[i] == u'\0') return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string HostToAnsi(const HostText& text) {
  if (!text) return std::string();
  if (platform::AnsiIsUtf8()) {
    // In UTF-8 only a NUL unit gives a NUL byte, and no unit before a NUL
    // converts differently for what follows it (a high surrogate before a NUL
    // is unpaired either way): the whole text converted and cut at its first
    // NUL byte is the text cut and converted, and a byte scan of the result
    // costs a fraction of a unit scan of the text.
    std::string ansi = platform::Utf16ToAnsi(*text, platform::BestFit::kForbidden);
    const std::size_t nul = ansi.find('\0');
    if (nul != std::string::npos) ansi.resize(nul);
    return ansi;
  }
  return platform::Utf16ToAnsi(UpToFirstNul(std::u16string_view(*text)),
                               platform::BestFit::kForbidden);
}

bool TranslateString(std::string& outString, const HostText& inString) {
  if (!inString || inString->empty()) return false;
  outString = HostToAnsi(inString);
  return true;
}

HostText AnsiToHost(const char* text) {
  if (text == nullptr) return std::u16string();
  return platform::AnsiToUtf16(std::string_view(text));
}

HostText AnsiToHost(std::string_view text) { return platform::AnsiToUtf16(UpToFirstNul(text)); }

namespace {

std::string Utf8ToAnsi(std::string_view text) {
  text = UpToFirstNul(text);
  if (text.empty()) return std::string();
  // Best fit is allowed here, unlike host to ANSI: SDK texts are only shown.
  return platform::Utf16ToAnsi(platform::Utf8ToUtf16(text), platform::BestFit::kAllowed);
}

}  // namespace

std::string UTF8_To_string(const std::string& str) { return Utf8ToAnsi(str); }

HostText Utf8ToHost(std::string_view text) {
  // Decoding gives no unpaired surrogate, and every other character survives
  // a UTF-8 code page both ways: the UTF-16 text is already the answer.
  if (platform::AnsiIsUtf8()) return platform::Utf8ToUtf16(UpToFirstNul(text));
  return AnsiToHost(Utf8ToAnsi(text));
}

}  // namespace ZemLogin
