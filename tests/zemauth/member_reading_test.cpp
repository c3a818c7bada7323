// The member reading rules, one JSON kind at a time, through the functions every record uses.
#include "zemauth/member_reading.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/notification_parser.h"

namespace {

using namespace zemauth::reading;
using zemauth::ConversionError;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

Json::Value parse(const std::string& text) {
  Json::Value root;
  // A failed parse is recorded and the function goes on, because the ASSERT macros can only be
  // used in functions that return void.
  EXPECT_TRUE(zemauth::parseNotification(text, root)) << text;
  return root;
}

// The object {"m": <value>}, or {} when value is empty (member missing).
Json::Value holder(const std::string& valueText) {
  // An empty text gives {} and not {"m": null}, so that a missing member and a null one can be
  // told apart by hasMember.
  return parse(valueText.empty() ? "{}" : "{\"m\": " + valueText + "}");
}

// nullopt stands for a conversion error naming member "m".
struct RuleRow {
  const char* value;  // JSON text of member "m"; "" for no member at all
  // A null member counts as present, although its text and numbers read the same as those of a
  // missing one.
  bool present;
  std::optional<std::string> text;
  // What reading the member as text and then as a number gives. Where the text itself cannot be
  // read, this fails as well.
  std::optional<std::int32_t> numberFromText;
  // What reading the member directly as an integer gives.
  std::optional<std::int32_t> integer;
  // How many elements the member yields as a list. Values that are neither array nor object yield
  // none and raise no error.
  std::size_t listSize;
};

// The two ways to a number differ. The JSON number -7 reads only as an integer, and the text "30"
// only as a number from text. true gives integer 1 but 0 from its text "true", which has no
// digits. Integers outside the int32 range are errors and are not clamped, so 2147483648 fails,
// while reals are cut toward zero first: 1.9 gives 1 and -1.9 gives -1.
const std::vector<RuleRow> kRuleRows = {
    {"", false, "", 0, 0, 0},
    {"null", true, "", 0, 0, 0},
    {"true", true, "true", 0, 1, 0},
    {"false", true, "false", 0, 0, 0},
    {"0", true, std::nullopt, std::nullopt, 0, 0},
    {"-7", true, std::nullopt, std::nullopt, -7, 0},
    {"2147483647", true, std::nullopt, std::nullopt, kMax, 0},
    {"-2147483648", true, std::nullopt, std::nullopt, kMin, 0},
    {"2147483648", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"-2147483649", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"18446744073709551615", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"1.9", true, std::nullopt, std::nullopt, 1, 0},
    {"-1.9", true, std::nullopt, std::nullopt, -1, 0},
    {"2147483647.0", true, std::nullopt, std::nullopt, kMax, 0},
    {"2147483648.0", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"-2147483649.5", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"1e300", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"\"abc\"", true, "abc", 0, std::nullopt, 0},
    {"\"\"", true, "", 0, std::nullopt, 0},
    {"\" 12x\"", true, " 12x", 12, std::nullopt, 0},
    {"\"30\"", true, "30", 30, std::nullopt, 0},
    {"[]", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"[1, 2]", true, std::nullopt, std::nullopt, std::nullopt, 2},
    {"{}", true, std::nullopt, std::nullopt, std::nullopt, 0},
    {"{\"a\": 1}", true, std::nullopt, std::nullopt, std::nullopt, 1},
};

// Values are compared in their printed form, so one helper serves both texts and numbers. The
// wanted value must come from printed() below, since a string prints with quotes around it.
template <class Read>
::testing::AssertionResult readsAs(Read read, const std::optional<std::string>& want) {
  try {
    const auto got = read();
    if (!want)
      return ::testing::AssertionFailure()
             << "read " << ::testing::PrintToString(got) << ", want an error";
    if (::testing::PrintToString(got) != *want) {
      return ::testing::AssertionFailure()
             << "read " << ::testing::PrintToString(got) << ", want " << *want;
    }
    return ::testing::AssertionSuccess();
  } catch (const ConversionError& error) {
    if (want) return ::testing::AssertionFailure() << "conversion error, want " << *want;
    // An error alone is not enough: it must also name the member it came from. Other exception
    // types are not caught here and fail the test.
    if (error.member() != "m")
      return ::testing::AssertionFailure() << "error names member " << error.member();
    return ::testing::AssertionSuccess();
  }
}

template <class T>
std::optional<std::string> printed(const std::optional<T>& value) {
  // nullopt is passed on unprinted, because readsAs takes it to mean that a conversion error is
  // wanted.
  if (!value) return std::nullopt;
  return ::testing::PrintToString(*value);
}

TEST(MemberReading, EachJsonKindAgainstEachRule) {
  for (const RuleRow& row : kRuleRows) {
    // The row for a missing member has an empty text, which would leave nothing to see in the
    // trace.
    SCOPED_TRACE(std::string("value ") + (row.value[0] ? row.value : "(missing)"));
    const Json::Value object = holder(row.value);
    EXPECT_EQ(hasMember(object, "m"), row.present);
    EXPECT_TRUE(readsAs([&] { return textOf(object, "m"); }, printed(row.text)));
    EXPECT_TRUE(
        readsAs([&] { return numberFromTextOf(object, "m"); }, printed(row.numberFromText)));
    EXPECT_TRUE(readsAs([&] { return integerOf(object, "m"); }, printed(row.integer)));
    std::size_t elements = 0;
    forEachListElement(object, "m", [&](const Json::Value&) { ++elements; });
    EXPECT_EQ(elements, row.listSize);
  }
}

TEST(MemberReading, ValuesOtherThanObjectsHaveNoMembers) {
  // The array holds an object with "m" inside and the string equals the key, yet neither counts as
  // having the member. JsonCpp throws when a key is looked up in a value such as an array, so the
  // kind has to be tested before the lookup.
  for (const char* rootText : {"null", "[{\"m\": \"x\"}]", "\"m\"", "5", "true"}) {
    SCOPED_TRACE(rootText);
    const Json::Value root = parse(rootText);
    EXPECT_FALSE(hasMember(root, "m"));
    EXPECT_EQ(findMember(root, "m"), nullptr);
    EXPECT_EQ(textOf(root, "m"), "");
    EXPECT_EQ(numberFromTextOf(root, "m"), 0);
    EXPECT_EQ(integerOf(root, "m"), 0);
  }
}

TEST(MemberReading, KeysCompareExactly) {
  // The second key is three characters long, with a NUL in the middle. A comparison that stopped
  // at the NUL would wrongly find "m".
  const Json::Value object = parse(R"({"errcode": "5", "m\u0000x": "nul"})");
  EXPECT_TRUE(hasMember(object, "errcode"));
  EXPECT_FALSE(hasMember(object, "errCode"));
  EXPECT_FALSE(hasMember(object, "errcode "));
  EXPECT_FALSE(hasMember(object, "m"));
  // The length is given because a string_view made from the bare literal would end at the NUL and
  // ask for "m".
  EXPECT_EQ(textOf(object, std::string_view("m\0x", 3)), "nul");
}

TEST(MemberReading, TextKeepsEmbeddedNulAndUtf8Bytes) {
  const Json::Value object = parse("{\"a\": \"x\\u0000y\", \"b\": \"\xE4\xB8\xAD\"}");
  EXPECT_EQ(textOf(object, "a"), std::string("x\0y", 3));
  EXPECT_EQ(textOf(object, "b"), "\xE4\xB8\xAD");
}

TEST(MemberReading, NumberFromTextFollowsAtoiAndSaturates) {
  struct Row {
    // A std::string and not a char pointer, so that a row can contain a NUL.
    std::string text;
    std::int32_t want;
  };
  // Blanks may come before the sign but not between it and the digits, so "- 5" gives 0. Reading
  // stops at the first character that is no digit: "0x10" gives 0 and "3.9" gives 3. Out-of-range
  // texts end at the nearest limit, where plain atoi leaves the result undefined. The NUL row
  // splits its literal in two because "\05" would be a single octal escape.
  const std::vector<Row> rows = {
      {"0", 0},
      {"", 0},
      {"abc", 0},
      {" 12ab", 12},
      {"-3", -3},
      {"+5", 5},
      {" \t\n\v\f\r8", 8},
      {"-000123", -123},
      {"12 34", 12},
      {"- 5", 0},
      {"--5", 0},
      {"+-5", 0},
      {"0x10", 0},
      {"3.9", 3},
      {std::string("\0"
                   "5",
                   2),
       0},
      {"\xD9\xA1", 0},  // ARABIC-INDIC DIGIT ONE is no decimal digit
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"99999999999999999999999999", kMax},
      {"-99999999999999999999999999", kMin},
      {"00000000000000000000000042", 42},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("text \"" + row.text + "\"");
    EXPECT_EQ(numberFromText(row.text), row.want);
  }
}

std::vector<std::string> listTexts(const std::string& json) {
  const Json::Value object = parse(json);
  // Takes member "t" of each element of the list "m". A conversion error is passed on to the
  // caller, which the test of error names needs.
  return readList<std::string>(object, "m",
                               [](const Json::Value& element) { return textOf(element, "t"); });
}

TEST(MemberReading, ListOrderForArraysAndObjects) {
  EXPECT_EQ(listTexts(R"({"m": [{"t": "first"}, {"t": "second"}]})"),
            (std::vector<std::string>{"first", "second"}));
  // "b" is written first in the text, so the result shows that key order decides for objects,
  // while arrays keep their own order.
  EXPECT_EQ(listTexts(R"({"m": {"b": {"t": "under b"}, "a": {"t": "under a"}}})"),
            (std::vector<std::string>{"under a", "under b"}));
  // Byte order of keys: upper case before lower case, multi-byte UTF-8 after ASCII.
  EXPECT_EQ(
      listTexts(
          "{\"m\": {\"\xC3\xA9\": {\"t\": \"3\"}, \"a\": {\"t\": \"2\"}, \"B\": {\"t\": \"1\"}}}"),
      (std::vector<std::string>{"1", "2", "3"}));
}

TEST(MemberReading, ListElementsThatAreNotObjectsHaveNoMembers) {
  // The nested array is not searched for its inner "t". Each odd element still gives an empty
  // text, so later elements keep their positions.
  EXPECT_EQ(listTexts(R"({"m": [null, 5, "t", [{"t": "x"}], {"t": "kept"}]})"),
            (std::vector<std::string>{"", "", "", "", "kept"}));
}

TEST(MemberReading, ListErrorsNameTheListAndTheMember) {
  try {
    // The first element reads well and the second fails on the JSON number 3. The name joins list
    // and member with a dot and carries no element index.
    listTexts(R"({"m": [{"t": "fine"}, {"t": 3}]})");
    FAIL() << "no conversion error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.member(), "m.t");
  }
}

TEST(MemberReading, ObjectMemberReadsWhenPresentAndNamesItInErrors) {
  const Json::Value object = parse(R"({"o": {"t": "x"}, "n": null, "bad": {"t": []}})");
  std::string seen;
  EXPECT_TRUE(readObjectMember(object, "o", [&](const Json::Value& o) { seen = textOf(o, "t"); }));
  EXPECT_EQ(seen, "x");
  // A null member counts as present, so the callback runs and replaces "x" with an empty text.
  EXPECT_TRUE(readObjectMember(object, "n", [&](const Json::Value& o) { seen = textOf(o, "t"); }));
  EXPECT_EQ(seen, "");
  // For an absent member the result is false and the callback must not run; otherwise seen would
  // hold "called".
  EXPECT_FALSE(readObjectMember(object, "absent", [&](const Json::Value&) { seen = "called"; }));
  EXPECT_EQ(seen, "");
  try {
    readObjectMember(object, "bad", [&](const Json::Value& o) { textOf(o, "t"); });
    FAIL() << "no conversion error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.member(), "bad.t");
  }
}

TEST(MemberReading, PayloadIsAnObjectOrNullElseMissing) {
  struct Row {
    const char* text;
    bool found;
  };
  // Only an object or null is accepted as payload, and only directly under an object root. This is
  // stricter than hasMember, which also reports texts, numbers and arrays.
  for (const Row& row :
       {Row{R"({"p": {}})", true}, Row{R"({"p": null})", true}, Row{R"({"p": "s"})", false},
        Row{R"({"p": 1})", false}, Row{R"({"p": []})", false}, Row{R"({"p": true})", false},
        Row{R"({"q": {}})", false}, Row{R"([{"p": {}}])", false}}) {
    SCOPED_TRACE(row.text);
    // The parsed value is a temporary that lives until the end of this expression. The returned
    // pointer is therefore only compared here and not kept.
    EXPECT_EQ(payloadMember(parse(row.text), "p") != nullptr, row.found);
  }
}

TEST(MemberReading, ReadingAddsNoMembers) {
  // JsonCpp's operator[] on a value that is not const inserts a null member for a missing key.
  // Reading through it would change the root, and hasMember would then report members that were
  // not sent.
  const Json::Value object = parse(R"({"a": {"b": null}})");
  const Json::Value before = object;
  textOf(object, "x");
  numberFromTextOf(object, "y");
  integerOf(object, "z");
  forEachListElement(object, "l", [](const Json::Value&) {});
  // Repeats the check one level down, inside the nested object. "a" exists, so the pointer is not
  // null.
  textOf(*findMember(object, "a"), "c");
  EXPECT_EQ(object, before);
  EXPECT_EQ(object.size(), 1u);
}

}  // namespace
