// The double records every slot call with its arguments as text, through its
// own slot layout.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <typeinfo>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "sdk_double_test_support.h"

#if defined(__GLIBCXX__)
// Only the name matters: the double's table carries type information by name.
class ILoginProxy {
 public:
  // One virtual function makes the class polymorphic, which dynamic_cast and typeid need in order
  // to look at the object's table.
  virtual void SetCallBack(void* sink) = 0;

 protected:
  // Protected and non-virtual, so nobody can delete an object through this interface; objects end
  // through slot 43.
  ~ILoginProxy() = default;
};
#endif

namespace sdkdouble::testing {
namespace {

using Text = const char*;
using U64 = std::uint64_t;
using I32 = std::int32_t;

// ASSERT_NE works only in functions returning void, so this helper merely reports a null and each
// caller asserts again before using the object. The caller also has to release it through slot 43.
void* NewObject() {
  void* object = GetIQN_PROXY_ZEMLogin();
  EXPECT_NE(object, nullptr);
  return object;
}

TEST(SdkDoubleCallsTest, EachSlotRecordsItsArgumentsAsText) {
  SdkDoubleReset reset;
  void* object = NewObject();
  ASSERT_NE(object, nullptr);
  // The null second text and the empty third one must stay distinguishable in the record, as
  // "<null>" and "".
  const ThirdLoginOption option{{"o1", nullptr, "", "o4", "\xB0\xA1", "o6"}};
  // Only the presence of this buffer is recorded, as the word "buffer", so the expected text does
  // not depend on an address.
  char buffer[8];
  struct Row {
    const char* name;
    // The lambdas capture the object, the option record and the buffer by reference, which a plain
    // function pointer could not hold.
    std::function<void()> call;
    SdkCall expected;
  };
  const Row rows[] = {
      {"SendLoginRequest, ANSI bytes kept",
       [&] { CallSlot<void, Text, Text, Text>(object, 13, "user\xC4\xE3", "digest", "UP_Login"); },
       {13, {"user\xC4\xE3", "digest", "UP_Login"}}},
      {"null and empty texts differ",
       [&] { CallSlot<void, Text, Text>(object, 24, nullptr, ""); },
       {24, {"<null>", ""}}},
      {"ServerSendToLoginSdk, largest id",
       [&] { CallSlot<void, U64, Text>(object, 1, UINT64_MAX, "reply"); },
       {1, {"18446744073709551615", "reply"}}},
      {"SetCurrentNetStatus, negative int",
       [&] { CallSlot<void, bool, I32, Text>(object, 2, true, -5, "host:1"); },
       {2, {"true", "-5", "host:1"}}},
      {"SetTestEnv", [&] { CallSlot<void, bool>(object, 3, false); }, {3, {"false"}}},
      {"SetUseAPPNetRequest", [&] { CallSlot<void, bool>(object, 6, true); }, {6, {"true"}}},
      {"SendAnonymousRequest",
       [&] { CallSlot<void, Text>(object, 9, "Anonymou_Login"); },
       {9, {"Anonymou_Login"}}},
      {"SendVQTicketLoginRequest",
       [&] { CallSlot<void, U64, I32, Text, Text>(object, 10, 7, INT32_MIN, "t", "VQ_Login"); },
       {10, {"7", "-2147483648", "t", "VQ_Login"}}},
      {"SendLoginRequestEx",
       [&] {
         // Five arguments of the same type would hide a swap, so each has a different value.
         CallSlot<void, Text, Text, Text, Text, Text>(object, 11, "u", "d", "a", "{}", "UP_Login");
       },
       {11, {"u", "d", "a", "{}", "UP_Login"}}},
      {"SendCreditLoginReq",
       [&] { CallSlot<void, U64, Text>(object, 14, 0, "c"); },
       {14, {"0", "c"}}},
      {"LoginByOnceToken",
       [&] { CallSlot<void, U64, Text, Text, Text, Text>(object, 15, 9, "o", "s", "t", "e"); },
       {15, {"9", "o", "s", "t", "e"}}},
      {"SendThirdLoginRequest expands the option record",
       [&] {
         // The record is passed as one pointer but logged as its six texts in place. Together with
         // the code, the number and the closing "z" that makes nine entries.
         CallSlot<void, Text, I32, const ThirdLoginOption*, Text>(object, 18, "code", 3, &option,
                                                                  "z");
       },
       {18, {"code", "3", "o1", "<null>", "", "o4", "\xB0\xA1", "o6", "z"}}},
      {"SendThirdLoginRequest without an option record",
       [&] {
         // A null record is logged as a single "<null>", so this call gives four entries instead
         // of nine.
         CallSlot<void, Text, I32, const ThirdLoginOption*, Text>(object, 18, "code", 1, nullptr,
                                                                  "z");
       },
       {18, {"code", "1", "<null>", "z"}}},
      {"SendMobileLoginReq",
       [&] { CallSlot<void, Text, Text, Text, Text>(object, 25, "1", "2", "3", "Mobile_Login"); },
       {25, {"1", "2", "3", "Mobile_Login"}}},
      {"RegisterSendSMS",
       [&] { CallSlot<void, Text, Text>(object, 26, "m", "x"); },
       {26, {"m", "x"}}},
      {"Register",
       [&] { CallSlot<void, Text, Text, Text, Text>(object, 28, "m", "s", "p", "x"); },
       {28, {"m", "s", "p", "x"}}},
      {"KickOff", [&] { CallSlot<void, U64, Text>(object, 40, 12, "k"); }, {40, {"12", "k"}}},
      {"Logout", [&] { CallSlot<void>(object, 42); }, {42, {}}},
      {"GetCred", [&] { CallSlot<void*, U64>(object, 44, 5); }, {44, {"5"}}},
      {"GetWebToken", [&] { CallSlot<Text>(object, 45); }, {45, {}}},
      {"GetOTP", [&] { CallSlot<void*, Text>(object, 46, "kind"); }, {46, {"kind"}}},
      {"GetBindMobileWebUrl", [&] { CallSlot<Text>(object, 52); }, {52, {}}},
      {"GetQUrlData",
       [&] { CallSlot<Text, U64, Text, Text>(object, 53, 1, "a", "b"); },
       {53, {"1", "a", "b"}}},
      {"GetAppCommonData", [&] { CallSlot<Text, U64>(object, 54, 2); }, {54, {"2"}}},
      {"GetUnionId", [&] { CallSlot<Text, U64, Text>(object, 55, 3, "dev"); }, {55, {"3", "dev"}}},
      {"LoginH5Data",
       [&] { CallSlot<bool, Text, Text>(object, 56, "d", "QR_Login"); },
       {56, {"d", "QR_Login"}}},
      {"GetOnceLoginToken",
       [&] { CallSlot<I32, char*, I32>(object, 57, buffer, 8); },
       {57, {"buffer", "8"}}},
      {"GetOnceLoginToken without a buffer",
       [&] { CallSlot<I32, char*, I32>(object, 57, nullptr, -1); },
       {57, {"<null>", "-1"}}},
      {"GetWebTokenUrl",
       [&] { CallSlot<Text, Text, Text, Text>(object, 59, "u", "b", "d"); },
       {59, {"u", "b", "d"}}},
      {"Init",
       [&] {
         // The closing bool is logged as the word "true", not as a number.
         CallSlot<bool, Text, Text, Text, Text, bool>(object, 7, "id", "key", "PC", "1.0", true);
       },
       {7, {"id", "key", "PC", "1.0", "true"}}},
      {"SetCallBack without a sink",
       [&] { CallSlot<void, void*>(object, 0, nullptr); },
       {0, {"<null>"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Resetting clears the log but leaves the object alive, so one object serves every row.
    sdkdouble_reset();
    row.call();
    // Comparing the whole log also fails the row if its call was recorded twice or reached another
    // slot as well.
    EXPECT_EQ(SdkCalls(), std::vector<SdkCall>{row.expected});
  }
  CallSlot<void>(object, 43);
}

TEST(SdkDoubleCallsTest, CallsAreKeptInOrderUntilReset) {
  SdkDoubleReset reset;
  void* object = NewObject();
  ASSERT_NE(object, nullptr);
  FakeSink sink;
  // A sink is logged as the word "sink" in place of its address.
  CallSlot<void, void*>(object, 0, &sink);
  CallSlot<void, bool>(object, 3, true);
  CallSlot<void>(object, 42);
  CallSlot<void, bool>(object, 3, false);
  EXPECT_EQ(SdkCalls(),
            (std::vector<SdkCall>{{0, {"sink"}}, {3, {"true"}}, {42, {}}, {3, {"false"}}}));
  // Filtering by slot drops the call to 42 between the two and keeps their order.
  EXPECT_EQ(SdkCallsAt(3), (std::vector<SdkCall>{{3, {"true"}}, {3, {"false"}}}));
  // Four calls are recorded at indices 0 to 3, so 4 is just past the end. Out-of-range indices
  // answer -1, and so does the negative one below.
  EXPECT_EQ(sdkdouble_call_slot(4), -1);
  EXPECT_EQ(sdkdouble_call_arg_count(-1), -1);
  // The starting value of 99 shows that the failed lookup really writes 0 to the size.
  std::size_t size = 99;
  // Call 0 has a single argument, at index 0, so index 1 does not exist and gives null.
  EXPECT_EQ(sdkdouble_call_arg(0, 1, &size), nullptr);
  EXPECT_EQ(size, 0u);

  sdkdouble_reset();
  EXPECT_TRUE(SdkCalls().empty());
  // The object outlives the reset, and the log starts again with this call alone.
  CallSlot<void>(object, 43);
  EXPECT_EQ(SdkCalls(), (std::vector<SdkCall>{{43, {}}}));
}

TEST(SdkDoubleCallsTest, PrinterShowsBytesOutsidePrintableAsciiEscaped) {
  // The quote gets a backslash, the bytes C4 and 01 become two-digit hex escapes, and the empty
  // argument still shows as a pair of quotes.
  EXPECT_EQ(::testing::PrintToString(SdkCall{13, {"a\"b", "\xC4\x01", ""}}),
            R"({13, "a\"b", "\xC4\x01", ""})");
}

TEST(SdkDoubleCallsDeathTest, UnlistedSlotsStopTheProcess) {
  // In this style the child process runs the test binary again from the start instead of
  // continuing from a bare fork, which matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A sample of the gaps in the slot numbering, with single gaps such as 8 and the edges of longer
  // ones such as 47 and 51.
  for (const int slot : {4, 5, 8, 12, 16, 23, 41, 47, 51, 58}) {
    SCOPED_TRACE(slot);
    // The object is created inside the statement, so it lives and dies in the child and the
    // parent's counts stay as they were. The pattern is matched against stderr, which the double
    // flushes before it aborts.
    EXPECT_DEATH(
        {
          void* object = GetIQN_PROXY_ZEMLogin();
          CallSlot<void>(object, slot);
        },
        "unlisted slot " + std::to_string(slot) + " was called");
  }
}

#if defined(__GLIBCXX__)
TEST(SdkDoubleCallsTest, ObjectCarriesTypeInformationOfTheSdkInterface) {
  SdkDoubleReset reset;
  void* object = NewObject();
  ASSERT_NE(object, nullptr);
  // The cast from void* adjusts nothing, which is right because the table pointer is the object's
  // first word.
  auto* proxy = static_cast<ILoginProxy*>(object);
  // This cast reads the offset stored ahead of slot 0 and adds it to the pointer. The offset is
  // zero, so the same address comes back.
  EXPECT_EQ(dynamic_cast<void*>(proxy), object);
  // The library and the test each have their own type information, and the two match by mangled
  // name: "11ILoginProxy" is the name's length, 11, and the name. Inside a namespace the class
  // would get a different name and this check would fail.
  EXPECT_EQ(typeid(*proxy), typeid(ILoginProxy));
  CallSlot<void>(object, 43);
}
#endif

}  // namespace
}  // namespace sdkdouble::testing
