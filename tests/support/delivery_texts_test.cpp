// The texts a delivery hands its handler are the conversions the dispatch rules
// name, in each test codeset, whether widened on the stack or converted.
#include "wrapper/delivery_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/test_codeset.h"
#include "support/text_conversion.h"

namespace ZemLogin {
namespace {

using namespace std::literals;
using DeliveryTextsTest = testing_support::CodesetTest;

// Checks one text against what the named conversion gives, and its NUL after it.
void ExpectText(std::u16string_view text, const HostText& expected, const std::string& what) {
  EXPECT_EQ(std::u16string(text), *expected) << what;
  EXPECT_EQ(text.data()[text.size()], u'\0') << what << ": no NUL after the text";
}

struct FieldRow {
  const char* name;
  std::string field;
};

const FieldRow kFieldRows[] = {
    {"ascii", "UP_Login"},
    {"empty", ""},
    {"NUL inside",
     "12\0"
     "34"s},
    {"DEL and controls", "a\x7F\t\x01z"},
    {"CJK in UTF-8", "\xE4\xB8\xAD\xE6\x96\x87"},
    {"ascii then CJK", "uid-\xE4\xB8\xAD"},
    {"a CP1252 byte, malformed as UTF-8", "caf\xE9"},
    {"ascii longer than the stack buffer", std::string(600, 'x')},
};

TEST_F(DeliveryTextsTest, EachFieldIsItsAnsiOrUtf8Conversion) {
  for (const FieldRow& row : kFieldRows) {
    DeliveryTexts texts;
    ExpectText(texts.AsAnsi(row.field), AnsiToHost(std::string_view(row.field)),
               std::string(row.name) + " as ANSI");
    ExpectText(texts.AsUtf8(row.field), Utf8ToHost(row.field), std::string(row.name) + " as UTF-8");
  }
}

TEST_F(DeliveryTextsTest, TextsOfOneDeliveryStayValidWhenTheStackBufferIsFull) {
  // Two fit the buffer, the next two are converted: all four stay as made.
  const std::string fields[DeliveryTexts::kFields] = {std::string(200, 'a'), std::string(200, 'b'),
                                                      std::string(200, 'c'), "\xE4\xB8\xAD"};
  DeliveryTexts texts;
  std::u16string_view made[DeliveryTexts::kFields];
  for (std::size_t i = 0; i < DeliveryTexts::kFields; ++i) made[i] = texts.AsUtf8(fields[i]);
  for (std::size_t i = 0; i < DeliveryTexts::kFields; ++i) {
    ExpectText(made[i], Utf8ToHost(fields[i]), "field " + std::to_string(i));
  }
}

}  // namespace
}  // namespace ZemLogin
