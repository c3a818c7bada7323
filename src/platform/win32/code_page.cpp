// Conversions between UTF-16, UTF-8 and the active ANSI code page, counted
// first and then converted with exact lengths so embedded NULs survive.
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace ZemLogin::platform {
namespace {

using win32::ApiLength;
using win32::Wide;

std::u16string MultiByteToUtf16(UINT codePage, std::string_view text) {
  if (text.empty()) return std::u16string();
  const int inLength = ApiLength(text.size());
  const int count = MultiByteToWideChar(codePage, 0, text.data(), inLength, nullptr, 0);
  if (count <= 0) return std::u16string();
  std::u16string out(static_cast<std::size_t>(count), u'\0');
  const int written = MultiByteToWideChar(codePage, 0, text.data(), inLength, Wide(out), count);
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

}  // namespace

bool AnsiIsUtf8() { return GetACP() == CP_UTF8; }

std::u16string Utf8ToUtf16(std::string_view utf8) { return MultiByteToUtf16(CP_UTF8, utf8); }

std::u16string AnsiToUtf16(std::string_view ansi) { return MultiByteToUtf16(CP_ACP, ansi); }

std::string Utf16ToAnsi(std::u16string_view text, BestFit bestFit) {
  if (text.empty()) return std::string();
  // When the active code page is UTF-8 there is no best fit to refuse, and the
  // call rejects the flag outright; every text would come back empty.
  const DWORD flags =
      bestFit == BestFit::kForbidden && GetACP() != CP_UTF8 ? WC_NO_BEST_FIT_CHARS : 0;
  const int inLength = ApiLength(text.size());
  const int count =
      WideCharToMultiByte(CP_ACP, flags, Wide(text), inLength, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::string out(static_cast<std::size_t>(count), '\0');
  const int written =
      WideCharToMultiByte(CP_ACP, flags, Wide(text), inLength, out.data(), count, nullptr, nullptr);
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

}  // namespace ZemLogin::platform
