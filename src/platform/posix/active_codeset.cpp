// The ANSI code page's stand-in: the codeset of the locale the environment
// names, whether or not the host ever called setlocale.
#include "platform/posix/posix_support.h"

#include <cctype>

namespace ZemLogin::platform::posix {
namespace {

constexpr const char kAsciiCodeset[] = "ANSI_X3.4-1968";

bool NamesUtf8(const std::string& codeset) {
  std::string folded;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return folded == "UTF8";
}

ActiveCodeset ReadActiveCodeset() {
  // newlocale with "" resolves LC_ALL, LC_CTYPE and LANG exactly as
  // setlocale(LC_CTYPE, "") would, without touching the process's own locale.
  std::string name = kAsciiCodeset;
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    if (codeset != nullptr && *codeset != '\0') name = codeset;
    freelocale(locale);
  }
  const bool isUtf8 = NamesUtf8(name);
  return ActiveCodeset{std::move(name), isUtf8};
}

}  // namespace

const ActiveCodeset& TheActiveCodeset() {
  static const ActiveCodeset codeset = ReadActiveCodeset();
  return codeset;
}

}  // namespace ZemLogin::platform::posix
