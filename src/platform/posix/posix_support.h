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

#include <string>
#include <string_view>

namespace ZemLogin::platform::posix {

// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD (EF BF BD),
// as Windows writes it, or the default character '?'.
enum class UnpairedSurrogate { kReplacementCharacter, kQuestionMark };
std::string EncodeUtf8(std::u16string_view text, UnpairedSurrogate unpaired);

// UTF-8 to UTF-16; each maximal ill-formed subpart decodes to one U+FFFD.
std::u16string DecodeUtf8(std::string_view utf8);

// The codeset of the user's locale as the environment names it, read once.
struct ActiveCodeset {
  std::string name;  // as nl_langinfo reports it, e.g. "UTF-8", "CP1252", "GBK"
  bool isUtf8;
};
const ActiveCodeset& TheActiveCodeset();

}  // namespace ZemLogin::platform::posix
