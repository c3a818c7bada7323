// libFuzzer target: the text conversions on arbitrary bytes and UTF-16 units, in
// whatever locale the environment selects (LC_ALL, LOCPATH). The first byte picks
// the conversion; the rest is its input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

#include "support/text_conversion.h"

namespace {

using ZemLogin::HostText;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "text_conversion_fuzzer: %s\n", what);
  std::abort();
}

#if defined(_WIN32)
// The active ANSI code page, as the bridge's Windows conversions use it.
bool LocaleIsUtf8() { return GetACP() == CP_UTF8; }
bool LocaleIsGbk() { return GetACP() == 936; }
#else
// Whether the environment's codeset is UTF-8, read the way the bridge reads it.
bool LocaleIsUtf8() {
  static const bool utf8 = [] {
    bool result = false;
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      const char* codeset = nl_langinfo_l(CODESET, locale);
      result = codeset != nullptr &&
               (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
      freelocale(locale);
    }
    return result;
  }();
  return utf8;
}

// The environment's codeset, read the way the bridge reads it.
const std::string& Codeset() {
  static const std::string name = [] {
    std::string result = "ANSI_X3.4-1968";
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      if (const char* codeset = nl_langinfo_l(CODESET, locale)) result = codeset;
      freelocale(locale);
    }
    return result;
  }();
  return name;
}
bool LocaleIsGbk() { return Codeset() == "GBK"; }
#endif

#if !defined(_WIN32)
// iconv is the reference for GBK here; on Windows the code page itself is.
// Windows' code page 936 beyond iconv's GBK: the user-defined areas and the byte FF.
bool IsCp936Addition(char16_t c) { return (c >= 0xE000 && c <= 0xE864) || c == 0xF8F5; }

// iconv's own conversion of one UTF-16 unit to GBK, as the reference: its bytes,
// or nullopt when GBK has no character for it.
std::optional<std::string> IconvGbk(char16_t unit) {
  static iconv_t handle = iconv_open("GBK", "UTF-16LE");
  if (handle == reinterpret_cast<iconv_t>(-1)) Finding("iconv has no GBK");
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  if (iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

// Under GBK: each BMP character of the text, converted alone, gives iconv's
// bytes (or '?' where GBK has none), the whole text gives their concatenation,
// and what has bytes comes back from them unchanged.
void CheckGbk(const std::u16string& beforeNul, const std::string& ansi) {
  std::string expected;
  std::u16string representable;
  for (std::size_t i = 0; i < beforeNul.size(); ++i) {
    const char16_t c = beforeNul[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < beforeNul.size() && beforeNul[i + 1] >= 0xDC00 &&
        beforeNul[i + 1] <= 0xDFFF) {
      expected += '?';  // GBK has no supplementary character: one '?' for the pair
      representable += u'?';
      ++i;
      continue;
    }
    if (IsCp936Addition(c)) {
      const std::string own = ZemLogin::HostToAnsi(std::u16string(1, c));
      if (own == "?") Finding("a character of code page 936's user-defined area became '?'");
      expected += own;
      representable += c;
      continue;
    }
    const std::optional<std::string> reference =
        (c >= 0xD800 && c <= 0xDFFF) ? std::nullopt : IconvGbk(c);
    expected += reference ? *reference : "?";
    representable += reference ? c : u'?';
  }
  if (ansi != expected) Finding("HostToAnsi under GBK differs from iconv's GBK");
  if (ZemLogin::AnsiToHost(ansi.c_str()) != HostText(representable)) {
    Finding("GBK text did not come back unchanged from its bytes");
  }
}

#endif

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// Well-formed UTF-8 without NUL: what a UTF-8 codeset must carry over unchanged.
bool IsWellFormedUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0) return false;
    if (lead < 0x80)
      length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string UpToNul(const std::string& text) { return std::string(text.c_str()); }

void CheckNarrow(const std::string& result) {
  if (result.find('\0') != std::string::npos) Finding("a NUL inside a converted text");
}

void CheckHost(const HostText& result) {
  if (!result) Finding("an absent host string from a conversion");
  if (result->find(u'\0') != std::u16string::npos) Finding("a NUL inside a converted host string");
}

void FromNarrow(const std::string& bytes) {
  const std::string text = UpToNul(bytes);

  const std::string ansi = ZemLogin::UTF8_To_string(bytes);
  CheckNarrow(ansi);
  if (ansi != ZemLogin::UTF8_To_string(text)) Finding("UTF8_To_string read past the first NUL");

  const HostText host = ZemLogin::AnsiToHost(std::string_view(bytes));
  CheckHost(host);
  if (host != ZemLogin::AnsiToHost(bytes.c_str())) Finding("the two AnsiToHost forms differ");

  if (IsAscii(text)) {
    if (ansi != text) Finding("UTF8_To_string changed ASCII text");
    if (host != HostText(std::u16string(text.begin(), text.end())))
      Finding("AnsiToHost changed ASCII text");
  }
  if (LocaleIsUtf8() && IsWellFormedUtf8(text)) {
    if (ansi != text) Finding("UTF8_To_string changed well-formed UTF-8 in a UTF-8 locale");
    if (ZemLogin::HostToAnsi(host) != text) Finding("UTF-8 did not survive ANSI to host and back");
  }
  CheckNarrow(ZemLogin::HostToAnsi(host));
  if (LocaleIsGbk()) {
    // Decoded GBK encodes back to bytes that decode the same (a round trip
    // through the host keeps every character that was read).
    const std::string again = ZemLogin::HostToAnsi(host);
    std::u16string expected = *host;
    for (char16_t& c : expected) {
      if (c == 0xFFFD) c = u'?';  // not in GBK: the default character
    }
    if (ZemLogin::AnsiToHost(again.c_str()) != HostText(expected))
      Finding("GBK did not survive host and back");
  }
}

void FromUnits(const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const HostText host = units;
  const std::string ansi = ZemLogin::HostToAnsi(host);
  CheckNarrow(ansi);
  const std::u16string beforeNul = units.substr(0, units.find(u'\0'));
  if (ansi != ZemLogin::HostToAnsi(HostText(beforeNul)))
    Finding("HostToAnsi read past the first NUL");

  std::string translated = "unchanged";
  const bool ok = ZemLogin::TranslateString(translated, host);
  if (ok != !units.empty()) Finding("TranslateString's result does not follow its input");
  if (ok ? translated != ansi : translated != "unchanged")
    Finding("TranslateString's text is wrong");

  bool ascii = true;
  for (char16_t c : beforeNul) ascii = ascii && c < 0x80;
  if (ascii && ansi != std::string(beforeNul.begin(), beforeNul.end()))
    Finding("HostToAnsi changed ASCII text");

  CheckHost(ZemLogin::AnsiToHost(ansi.c_str()));
  CheckNarrow(ZemLogin::UTF8_To_string(ansi));
#if !defined(_WIN32)
  if (LocaleIsGbk()) CheckGbk(beforeNul, ansi);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    if (!ZemLogin::UTF8_To_string(std::string()).empty()) Finding("empty text did not stay empty");
    if (ZemLogin::AnsiToHost(static_cast<const char*>(nullptr)) != HostText(std::u16string()))
      Finding("a null ANSI pointer did not give the empty string");
    if (!ZemLogin::HostToAnsi(std::nullopt).empty())
      Finding("an absent host string did not give empty text");
    return 0;
  }
  if (data[0] % 2 == 0) {
    FromNarrow(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    FromUnits(data + 1, size - 1);
  }
  return 0;
}
