// The POSIX backend's private helpers; the one place that includes the system
// headers for loading, locales and code-set conversion.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ZemLogin::platform::posix {

// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD (EF BF BD),
// as Windows writes it.
std::string EncodeUtf8(std::u16string_view text);

// UTF-8 to UTF-16; each maximal ill-formed subpart decodes to one U+FFFD.
std::u16string DecodeUtf8(std::string_view utf8);

// The codeset of the user's locale as the environment names it, read once.
struct ActiveCodeset {
  std::string name;  // as nl_langinfo reports it, e.g. "UTF-8", "CP1252", "GBK"
  bool isUtf8;
};
const ActiveCodeset& TheActiveCodeset();

// What Windows converts in the code page named by an iconv codeset where iconv
// finds no character (windows_code_pages.cpp). Both functions return 0 when
// they have nothing either.
struct CodePageAdditions {
  // Writes the one or two bytes of `unit` to `out` and returns their count.
  std::size_t (*encode)(char16_t unit, char* out);
  // Reads the character `bytes` (not empty) starts with into `unit` and
  // returns the bytes it took.
  std::size_t (*decode)(std::string_view bytes, char16_t& unit);
};
// The additions of CP1252 and GBK (code pages 1252 and 936); nullptr for others.
const CodePageAdditions* WindowsAdditionsFor(const std::string& codeset);

}  // namespace ZemLogin::platform::posix
