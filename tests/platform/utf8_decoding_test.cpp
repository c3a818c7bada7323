// UTF-8 to UTF-16: well-formed text, and U+FFFD for each maximal ill-formed subpart
// (on Windows: replacements for ill-formed runs, well-formed neighbours kept).
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "test_helpers/hex.h"

namespace ZemLogin::platform {
namespace {

using namespace std::literals;

using test_helpers::Hex;

#if defined(_WIN32)
constexpr char16_t kReplacement = u'\uFFFD';

std::u16string WithoutReplacements(std::u16string_view units) {
  std::u16string kept(units);
  kept.erase(std::remove(kept.begin(), kept.end(), kReplacement), kept.end());
  return kept;
}
#endif

// Compares the decoding of ill-formed `utf8` with the maximal-subpart result.
// Our own POSIX decoder gives exactly that. On Windows the platform decoder does
// the work and may split an ill-formed run otherwise (an overlong or surrogate
// lead byte can take a continuation byte with it), so there the check is what
// the bridge relies on: the same well-formed characters in the same order, and
// between one and `utf8.size()` replacement characters.
::testing::AssertionResult DecodesIllFormedLike(std::string_view utf8,
                                                std::u16string_view maximalSubparts) {
  const std::u16string actual = Utf8ToUtf16(utf8);
#if defined(_WIN32)
  const auto replacements = std::count(actual.begin(), actual.end(), kReplacement);
  if (WithoutReplacements(actual) != WithoutReplacements(maximalSubparts) || replacements < 1 ||
      replacements > static_cast<std::ptrdiff_t>(utf8.size())) {
    return ::testing::AssertionFailure()
           << "decoded " << Hex(actual) << ", expected the well-formed characters of "
           << Hex(maximalSubparts) << " and 1 to " << utf8.size() << " replacements";
  }
#else
  if (actual != maximalSubparts) {
    return ::testing::AssertionFailure()
           << "decoded " << Hex(actual) << ", expected " << Hex(maximalSubparts);
  }
#endif
  return ::testing::AssertionSuccess();
}

TEST(Utf8DecodingTest, DecodesWellFormedTextOfEveryLength) {
  const struct {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
  } rows[] = {
      {"ascii", "login", u"login"},
      {"two bytes", "\xC3\xA9\xDF\xBF", u"\u00E9\u07FF"},
      {"three bytes", "\xE4\xB8\xAD\xEF\xBF\xBF", u"\u4E2D\uFFFF"},
      {"four bytes", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", u"\U0001F600\U0010FFFF"},
      {"lowest of each length", "\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80"sv,
       u"\0\u0080\u0800\U00010000"sv},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
      {"embedded NUL", "a\0b"sv, u"a\0b"sv},
      {"empty", "", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(Utf8ToUtf16(row.utf8)), Hex(row.utf16));
  }
}

TEST(Utf8DecodingTest, RunsOfAsciiEndWhereverAnotherCharacterStarts) {
  // ASCII is decoded eight bytes at a time where it can: a run of any length,
  // then a two-byte character or an ill-formed byte at every offset, then more ASCII.
  for (std::size_t before = 0; before <= 20; ++before) {
    for (std::size_t after : {0, 1, 7, 8, 9}) {
      SCOPED_TRACE(std::to_string(before) + " ASCII bytes before, " + std::to_string(after) +
                   " after");
      const std::string head(before, 'a'), tail(after, 'z');
      const std::u16string head16(before, u'a'), tail16(after, u'z');
      EXPECT_EQ(Hex(Utf8ToUtf16(head + "\xC3\xA9" + tail)), Hex(head16 + u"\u00E9" + tail16));
      EXPECT_EQ(Hex(Utf8ToUtf16(head + "\xE4\xB8\xAD\xE6\x96\x87" + tail)),
                Hex(head16 + u"\u4E2D\u6587" + tail16));
      EXPECT_TRUE(DecodesIllFormedLike(head + "\xFF" + tail, head16 + u"\uFFFD" + tail16));
    }
  }
}

TEST(Utf8DecodingTest, EachMaximalIllFormedSubpartBecomesOneReplacement) {
  const struct {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
  } rows[] = {
      {"lone continuation",
       "a\x80"
       "b",
       u"a\uFFFD"
       "b"},
      {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"never a lead byte", "\xF5\xFF", u"\uFFFD\uFFFD"},
      {"overlong three bytes, highest", "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate, highest", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
      {"cut two-byte sequence", "\xC3", u"\uFFFD"},
      {"two-byte sequence broken by ascii", "\xC3z", u"\uFFFDz"},
      {"cut three-byte sequence", "\xE4\xB8", u"\uFFFD"},
      {"three-byte sequence broken by ascii", "\xE4\xB8z", u"\uFFFDz"},
      {"three-byte sequence broken after its lead", "\xE4z\xAD", u"\uFFFDz\uFFFD"},
      {"cut four-byte sequence then ascii", "\xF0\x9F\x98z", u"\uFFFDz"},
      {"sequence broken by a lead byte", "\xE4\xC3\xA9", u"\uFFFD\u00E9"},
      // The example of the Unicode Standard's chapter on conversion.
      {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       u"\u0061\uFFFD\uFFFD\uFFFD\u0062\uFFFD\u0063\uFFFD\uFFFD\u0064"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(DecodesIllFormedLike(row.utf8, row.utf16));
  }
}

}  // namespace
}  // namespace ZemLogin::platform
