// ReusedText: the text argument of a log line, copied into a string the
// delivering thread keeps between events.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "zemlogin/reused_text.h"

namespace ZemLogin::testing {
namespace {

using detail::ReusedText;
using detail::ThreadTexts;

TEST(ReusedTextTest, HoldsTheTextItWasGivenAndNullAsAbsent) {
  ThreadTexts texts;
  const std::u16string kLong(ThreadTexts::kKeptLength + 1, u'x');
  const struct {
    const char16_t* text;
    std::size_t length;
    HostString expected;
  } cases[] = {
      {u"connecting", 10, u"connecting"}, {u"connecting", 4, u"conn"},         {u"", 0, u""},
      {nullptr, 0, std::nullopt},         {kLong.data(), kLong.size(), kLong}, {u"ab", 2, u"ab"},
  };
  for (const auto& c : cases) {
    const ReusedText text(texts, c.text, c.length);
    EXPECT_EQ(text.get(), c.expected) << "length " << c.length;
  }
}

TEST(ReusedTextTest, ALaterTextNoLongerThanAnEarlierOneUsesTheSameStorage) {
  ThreadTexts texts;
  const char16_t* first = nullptr;
  {
    const ReusedText text(texts, u"a longer log line", 17);
    first = text.get()->data();
  }
  const ReusedText text(texts, u"short", 5);
  EXPECT_EQ(text.get()->data(), first);
  EXPECT_EQ(text.get(), HostString(u"short"));
}

TEST(ReusedTextTest, ANestedTextHasItsOwnStorageAndLeavesTheOuterOneAlone) {
  ThreadTexts texts;
  const ReusedText outer(texts, u"outer line", 10);
  {
    const ReusedText inner(texts, u"inner", 5);
    EXPECT_NE(inner.get()->data(), outer.get()->data());
    EXPECT_EQ(inner.get(), HostString(u"inner"));
  }
  EXPECT_EQ(outer.get(), HostString(u"outer line"));
}

TEST(ReusedTextTest, TheStorageIsFreeAgainAfterAnExceptionLeftTheRaise) {
  ThreadTexts texts;
  const char16_t* first = nullptr;
  try {
    const ReusedText text(texts, u"thrown over", 11);
    first = text.get()->data();
    throw std::runtime_error("subscriber failed");
  } catch (const std::runtime_error&) {
  }
  const ReusedText text(texts, u"next", 4);
  EXPECT_EQ(text.get()->data(), first) << "the kept storage was left in use";
}

TEST(ReusedTextTest, ThreadsDeliveringAtOnceEachHoldTheirOwnText) {
  ThreadTexts texts;
  const ReusedText here(texts, u"main thread", 11);
  std::thread([&] {
    // The same slot as the main thread's or another: never the main thread's string.
    for (int i = 0; i < 2 * static_cast<int>(ThreadTexts::kSlots); ++i) {
      std::thread([&] {
        const ReusedText text(texts, u"other thread", 12);
        EXPECT_EQ(text.get(), HostString(u"other thread"));
        EXPECT_NE(text.get()->data(), here.get()->data());
      }).join();
    }
  }).join();
  EXPECT_EQ(here.get(), HostString(u"main thread"));
}

}  // namespace
}  // namespace ZemLogin::testing
