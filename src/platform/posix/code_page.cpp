// Conversions between UTF-16, UTF-8 and the active codeset: hand-written for a
// UTF-8 codeset, through per-thread iconv handles for any other, with what
// Windows' code page converts beyond iconv's codeset (windows_code_pages.cpp).
#include "platform/platform.h"
#include "platform/posix/posix_support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ZemLogin::platform {
namespace {

using posix::TheActiveCodeset;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char kNativeUtf16[] = "UTF-16BE";
#else
constexpr const char kNativeUtf16[] = "UTF-16LE";
#endif

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// One iconv conversion, opened on first use; a codeset iconv does not know is
// remembered so that every call does not try again.
class LazyIconv {
 public:
  LazyIconv(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {}
  LazyIconv(const LazyIconv&) = delete;
  LazyIconv& operator=(const LazyIconv&) = delete;
  ~LazyIconv() {
    if (handle_ != kNoHandle) iconv_close(handle_);
  }

  // The handle in its initial shift state, or kNoHandle.
  iconv_t Get() {
    if (!tried_) {
      tried_ = true;
      handle_ = iconv_open(to_.c_str(), from_.c_str());
    }
    if (handle_ != kNoHandle) iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    return handle_;
  }

 private:
  std::string to_, from_;
  iconv_t handle_ = kNoHandle;
  bool tried_ = false;
};

struct ThreadConverters {
  LazyIconv toAnsi{TheActiveCodeset().name, kNativeUtf16};
  LazyIconv fromAnsi{kNativeUtf16, TheActiveCodeset().name};
};

ThreadConverters& Converters() {
  // iconv handles carry state, so each thread keeps its own.
  thread_local ThreadConverters converters;
  return converters;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Input is fed to iconv in windows of this many bytes: after an unconvertible
// character glibc re-reads the input it was given, so the window bounds that
// cost instead of letting it grow with the text.
constexpr std::size_t kWindowBytes = 256;

// Runs `handle` over the bytes of `in` into `out`, growing `out` as needed. At
// input iconv cannot convert, `substitute` appends its stand-in to `out` and
// returns how many input bytes to pass over.
template <typename Out, typename Substitute>
void RunIconv(iconv_t handle, std::string_view in, Out& out, Substitute substitute) {
  constexpr std::size_t kUnit = sizeof(typename Out::value_type);
  std::size_t used = 0;  // bytes of `out` written so far
  auto freeBytes = [&] { return out.size() * kUnit - used; };
  // Grown by hand, so the text written so far (a password's, perhaps) is wiped
  // instead of left behind in the buffer a resize would free.
  auto grow = [&] {
    Out bigger(out.size() * 2 + 8, typename Out::value_type{});
    std::memcpy(bigger.data(), out.data(), used);
    explicit_bzero(out.data(), out.size() * kUnit);
    out.swap(bigger);
  };

  char* inPtr = const_cast<char*>(in.data());  // iconv's signature predates const
  const char* const inEnd = in.data() + in.size();
  std::size_t window = kWindowBytes;
  for (;;) {
    // With the input used up, one more call writes any closing shift sequence.
    const std::size_t remaining = static_cast<std::size_t>(inEnd - inPtr);
    const bool flushing = remaining == 0;
    const bool lastWindow = remaining <= window;
    std::size_t inLeft = lastWindow ? remaining : window;
    const char* const windowStart = inPtr;
    char* outPtr = reinterpret_cast<char*>(out.data()) + used;
    std::size_t outLeft = freeBytes();
    const std::size_t result = flushing ? iconv(handle, nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
    used = static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(out.data()));
    if (result != kFailed) {
      if (flushing) break;
      continue;
    }
    if (errno == E2BIG) {
      grow();
      continue;
    }
    if (flushing) break;
    if (errno == EINVAL && !lastWindow) {
      // A character split by the window's end: the next window starts with it.
      if (inPtr == windowStart) window *= 2;
      continue;
    }
    // EILSEQ: missing from the target or malformed; EINVAL: cut short at the end.
    while (freeBytes() < 4) grow();
    const std::size_t rest = static_cast<std::size_t>(inEnd - inPtr);
    inPtr += std::min(rest, substitute(std::string_view(inPtr, rest),
                                       reinterpret_cast<char*>(out.data()) + used, used));
  }
  out.resize(used / kUnit);
}

// What Windows' code page converts beyond iconv's codeset of the same name.
const posix::CodePageAdditions* Additions() {
  static const posix::CodePageAdditions* const additions =
      posix::WindowsAdditionsFor(TheActiveCodeset().name);
  return additions;
}

std::string AsciiFromUtf16(std::u16string_view text) {
  std::string out(text.size(), '?');
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out[n++] = c < 0x80 ? static_cast<char>(c) : '?';
  }
  out.resize(n);
  return out;
}

std::u16string AsciiToUtf16(std::string_view ansi) {
  std::u16string out(ansi.size(), u'\0');
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const auto byte = static_cast<unsigned char>(ansi[i]);
    out[i] = byte < 0x80 ? byte : 0xFFFD;
  }
  return out;
}

}  // namespace

bool AnsiIsUtf8() { return TheActiveCodeset().isUtf8; }

std::u16string Utf8ToUtf16(std::string_view utf8) { return posix::DecodeUtf8(utf8); }

// glibc's converters drop the tag characters U+E0000 to U+E007F without a
// trace; Windows, and this conversion, make each a missing character.
bool IsTagCharacter(std::u16string_view text, std::size_t i) {
  return text[i] == 0xDB40 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDC7F;
}

std::string IconvToAnsi(iconv_t handle, std::u16string_view text);

std::string Utf16ToAnsi(std::u16string_view text, BestFit /*bestFit*/) {
  // Best fit is never used here: glibc's //TRANSLIT spells a character with
  // several ("ZH" for U+0416) and follows whatever global locale the host set,
  // so a missing character always becomes '?', as without best fit on Windows.
  if (TheActiveCodeset().isUtf8) {
    return posix::EncodeUtf8(text);
  }
  const iconv_t handle = Converters().toAnsi.Get();
  if (handle == kNoHandle) return AsciiFromUtf16(text);
  if (text.find(static_cast<char16_t>(0xDB40)) == std::u16string_view::npos)
    return IconvToAnsi(handle, text);
  // One conversion of a copy in which each tag character is a '?' already,
  // rather than pieces joined: the text may be a password, and the one copy is
  // wiped however this is left.
  struct WipedCopy {
    std::u16string units;
    ~WipedCopy() { explicit_bzero(units.data(), units.size() * sizeof(char16_t)); }
  } marked{std::u16string(text.size(), u'\0')};
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool tag = IsTagCharacter(text, i);
    marked.units[n++] = tag ? u'?' : text[i];
    if (tag) ++i;
  }
  return IconvToAnsi(handle, std::u16string_view(marked.units.data(), n));
}

std::string IconvToAnsi(iconv_t handle, std::u16string_view text) {
  std::string out(text.size() * 2 + 8, '\0');
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()),
                               text.size() * sizeof(char16_t));
  const posix::CodePageAdditions* additions = Additions();
  RunIconv(handle, bytes, out, [additions](std::string_view rest, char* outPtr, std::size_t& used) {
    char16_t units[2] = {};
    std::memcpy(units, rest.data(), std::min(rest.size(), sizeof units));
    if (additions != nullptr && rest.size() >= sizeof(char16_t)) {
      if (const std::size_t n = additions->encode(units[0], outPtr)) {
        used += n;
        return sizeof(char16_t);
      }
    }
    *outPtr = '?';
    ++used;
    // A whole surrogate pair is one missing character.
    const bool pair =
        rest.size() >= sizeof units && IsHighSurrogate(units[0]) && IsLowSurrogate(units[1]);
    return pair ? 2 * sizeof(char16_t) : sizeof(char16_t);
  });
  return out;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  if (TheActiveCodeset().isUtf8) return posix::DecodeUtf8(ansi);
  const iconv_t handle = Converters().fromAnsi.Get();
  if (handle == kNoHandle) return AsciiToUtf16(ansi);

  std::u16string out(ansi.size() + 4, u'\0');
  const posix::CodePageAdditions* additions = Additions();
  RunIconv(handle, ansi, out, [additions](std::string_view rest, char* outPtr, std::size_t& used) {
    char16_t unit = 0xFFFD;
    std::size_t taken = additions != nullptr && !rest.empty() ? additions->decode(rest, unit) : 0;
    if (taken == 0) {
      unit = 0xFFFD;
      taken = 1;
    }
    std::memcpy(outPtr, &unit, sizeof unit);
    used += sizeof unit;
    return taken;
  });
  return out;
}

}  // namespace ZemLogin::platform
