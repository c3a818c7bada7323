// Scripted answers of the double and its factory bookkeeping.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "sdk_double_test_support.h"
#include "test_helpers/cross_module_exceptions.h"

namespace sdkdouble::testing {
namespace {

using Text = const char*;
using U64 = std::uint64_t;
using I32 = std::int32_t;

// An object released when the test ends.
class Object {
 public:
  // Scripted answers can make the factory return null, so tests assert on get() before they call
  // through the object.
  Object() : object_(GetIQN_PROXY_ZEMLogin()) {}
  ~Object() {
    // Slot 43 is the release operation. A null object has no table to call through, so it is
    // skipped.
    if (object_ != nullptr) CallSlot<void>(object_, 43);
  }
  // A copy would release the same object a second time.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  void* get() const { return object_; }

 private:
  void* object_;
};

class SdkDoubleAnswersTest : public ::testing::Test {
 protected:
  // Order matters: members are built top down and destroyed bottom up. The double is reset before
  // the factory runs, and the object is released before the closing reset wipes its recorded call.
  SdkDoubleReset reset;
  Object object;
};

// Table entries are stored type-erased, so the template arguments must spell out the operation's
// real return and parameter types. The argument values are arbitrary, since these tests look only
// at the answer.
bool Init(void* object) {
  return CallSlot<bool, Text, Text, Text, Text, bool>(object, 7, "a", "k", "PC", "1", false);
}
void* Cred(void* object) { return CallSlot<void*, U64>(object, 44, 1); }
void* Otp(void* object) { return CallSlot<void*, Text>(object, 46, "k"); }
bool H5(void* object) { return CallSlot<bool, Text, Text>(object, 56, "d", "QR_Login"); }

// Scripting one answer at a time while checking both shows that slots 7 and 56 keep separate
// results, and that one reset restores both.
TEST_F(SdkDoubleAnswersTest, BoolAnswersDefaultToTrueAndFollowTheScript) {
  ASSERT_NE(object.get(), nullptr);
  EXPECT_TRUE(Init(object.get()));
  EXPECT_TRUE(H5(object.get()));
  sdkdouble_set_init_result(0);
  EXPECT_FALSE(Init(object.get()));
  EXPECT_TRUE(H5(object.get()));
  sdkdouble_set_h5_result(0);
  EXPECT_FALSE(H5(object.get()));
  sdkdouble_reset();
  EXPECT_TRUE(Init(object.get()));
  EXPECT_TRUE(H5(object.get()));
}

TEST_F(SdkDoubleAnswersTest, TextQueriesAnswerTheirOwnScriptedTextNeverNull) {
  ASSERT_NE(object.get(), nullptr);
  void* o = object.get();
  struct Row {
    const char* name;
    int slot;
    // Lambdas without captures convert to plain function pointers. Each one hides its slot's own
    // parameter list, so the loop can treat all the queries alike.
    Text (*query)(void*);
  };
  const Row rows[] = {
      {"GetWebToken", 45, [](void* p) { return CallSlot<Text>(p, 45); }},
      {"GetBindMobileWebUrl", 52, [](void* p) { return CallSlot<Text>(p, 52); }},
      {"GetQUrlData", 53,
       [](void* p) { return CallSlot<Text, U64, Text, Text>(p, 53, 1, "a", "b"); }},
      {"GetAppCommonData", 54, [](void* p) { return CallSlot<Text, U64>(p, 54, 1); }},
      {"GetUnionId", 55, [](void* p) { return CallSlot<Text, U64, Text>(p, 55, 1, "d"); }},
      {"GetWebTokenUrl", 59,
       [](void* p) { return CallSlot<Text, Text, Text, Text>(p, 59, "u", "b", "d"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const char* answer = row.query(o);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "");
    // The two trailing bytes lie outside ASCII and must come back unchanged.
    const std::string scripted = std::string("answer of ") + row.name + " \xC4\xE3";
    sdkdouble_set_text_result(row.slot, scripted.c_str());
    // Asking every slot again catches answers that share storage. With slot 55 scripted, only
    // GetUnionId returns its text and the other five still return "".
    for (const Row& other : rows) {
      EXPECT_STREQ(other.query(o), &other == &row ? scripted.c_str() : "") << other.name;
    }
    // A null script brings back the empty text, not a null answer. It also clears this row's
    // script, which the next row's check of the other slots depends on.
    sdkdouble_set_text_result(row.slot, nullptr);
    ASSERT_NE(row.query(o), nullptr);
    EXPECT_STREQ(row.query(o), "");
  }
}

TEST_F(SdkDoubleAnswersTest, CredRecordIsAbsentUntilScripted) {
  ASSERT_NE(object.get(), nullptr);
  EXPECT_EQ(Cred(object.get()), nullptr);
  sdkdouble_set_cred_present(1);
  auto* record = static_cast<const unsigned char*>(Cred(object.get()));
  ASSERT_NE(record, nullptr);
  // Unsigned bytes cannot cancel out, so a sum of 0 means that both the first byte and the last,
  // at index 16415, are zero.
  EXPECT_EQ(record[0] + record[kCredRecordSize - 1], 0);  // the whole record is readable
  sdkdouble_set_cred_present(0);
  EXPECT_EQ(Cred(object.get()), nullptr);
}

TEST_F(SdkDoubleAnswersTest, OtpRecordHoldsTypeAtByte8AndTokenFromByte12) {
  ASSERT_NE(object.get(), nullptr);
  EXPECT_EQ(Otp(object.get()), nullptr);
  sdkdouble_set_otp(1, -7, "otp\xC4");
  auto* record = static_cast<const unsigned char*>(Otp(object.get()));
  ASSERT_NE(record, nullptr);
  std::int32_t type = 0;
  // Copying the bytes avoids reading an int through a pointer to unsigned char. The offsets here
  // are literals, so these checks do not follow along if the header's constants change.
  std::memcpy(&type, record + 8, sizeof type);
  EXPECT_EQ(type, -7);
  EXPECT_STREQ(reinterpret_cast<const char*>(record + 12), "otp\xC4");
  EXPECT_EQ(record[kOtpRecordSize - 1], 0);

  // The token field has 8208 - 12 = 8196 bytes. This text of 8208 is cut to 8195, which leaves the
  // last byte for the NUL that strlen needs.
  const std::string tooLong(kOtpRecordSize, 'x');
  sdkdouble_set_otp(1, 1, tooLong.c_str());
  record = static_cast<const unsigned char*>(Otp(object.get()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(record + 12)), kOtpRecordSize - 12 - 1);

  // A token filling the field whole: no NUL in it, and none right after it.
  const std::string full(kOtpRecordSize - 12, 'f');
  // This setter takes a length and may use all 8196 bytes, so the token has to be compared by
  // size, not as a C string.
  sdkdouble_set_otp_bytes(5, full.data(), full.size());
  record = static_cast<const unsigned char*>(Otp(object.get()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 12), full.size()), full);
  // This index is the first byte after the record. A non-zero byte there means that a reader who
  // runs on looking for a NUL picks up text that is not part of the token.
  EXPECT_EQ(record[kOtpRecordSize], 'X');

  // The leading 0 makes the record absent even though a type and a token are given.
  sdkdouble_set_otp(0, 1, "gone");
  EXPECT_EQ(Otp(object.get()), nullptr);
}

TEST_F(SdkDoubleAnswersTest, OnceTokenWritesAtMostCapacityBytesAndReturnsTheCount) {
  ASSERT_NE(object.get(), nullptr);
  // The length is passed because the token has a NUL in the middle. The returned count, 42, is
  // scripted apart from the 5 bytes, so it does not depend on how many are written.
  sdkdouble_set_once_token(42, "ab\0de", 5);
  struct Row {
    const char* name;
    I32 capacity;
    // A std::string keeps the embedded NUL, which a plain C string comparison would stop at.
    std::string written;
  };
  const Row rows[] = {
      {"room to spare", 8, std::string("ab\0de", 5)},
      {"exact", 5, std::string("ab\0de", 5)},
      {"cut", 3, "ab" + std::string(1, '\0')},
      {"none", 0, ""},
      {"negative", -4, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char buffer[12];
    // The '#' filling makes stray writes visible. With capacity 3 the buffer must hold 'a', 'b'
    // and NUL, followed by nine '#'.
    std::memset(buffer, '#', sizeof buffer);
    // The extra parentheses keep the macro from splitting its arguments at the commas of the
    // template list.
    EXPECT_EQ((CallSlot<I32, char*, I32>(object.get(), 57, buffer, row.capacity)), 42);
    EXPECT_EQ(std::string(buffer, row.written.size()), row.written);
    // With capacity 8 and a 5-byte token, bytes 5 to 11 must stay '#', so no terminator is added
    // even when there is room.
    EXPECT_EQ(std::string(buffer + row.written.size(), sizeof buffer - row.written.size()),
              std::string(sizeof buffer - row.written.size(), '#'));
  }
  // Without a buffer the scripted count is still returned, whatever the capacity says.
  EXPECT_EQ((CallSlot<I32, char*, I32>(object.get(), 57, nullptr, 8)), 42);
}

TEST_F(SdkDoubleAnswersTest, AnswersAreReadAfterTheHookRuns) {
  ASSERT_NE(object.get(), nullptr);
  // The hook changes the result while the call is under way. The false answer shows that the
  // result is not fetched before the hook.
  sdkdouble_set_hook(
      7, [](int, void*) { sdkdouble_set_init_result(0); }, nullptr);
  EXPECT_FALSE(Init(object.get()));
  EXPECT_EQ(SdkCallsAt(7).size(), 1u);
}

ZEMLOGIN_CROSS_MODULE_TEST_F(SdkDoubleAnswersTest,
                             AScriptedThrowComesAfterTheCallIsRecordedUntilItIsTakenBack) {
  ASSERT_NE(object.get(), nullptr);
  // This text stays scripted during the throws and is returned once they are taken back.
  sdkdouble_set_text_result(45, "token");
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_RUNTIME_ERROR);
  EXPECT_THROW((CallSlot<Text>(object.get(), 45)), std::runtime_error);
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_BAD_ALLOC);
  EXPECT_THROW((CallSlot<Text>(object.get(), 45)), std::bad_alloc);
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_INT);
  EXPECT_THROW((CallSlot<Text>(object.get(), 45)), int);
  // Each of the three throwing calls left a record, so a throw does not hide the call from the
  // log.
  EXPECT_EQ(SdkCallsAt(45).size(), 3u);
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_NOTHING);
  EXPECT_STREQ((CallSlot<Text>(object.get(), 45)), "token");
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_RUNTIME_ERROR);
  sdkdouble_reset();
  EXPECT_STREQ((CallSlot<Text>(object.get(), 45)), "") << "a reset takes it back too";
}

TEST(SdkDoubleFactoryTest, CountsObjectsAndFailsWhileScripted) {
  SdkDoubleReset reset;
  // A reset keeps the count of live objects, so the checks compare with this starting value
  // instead of zero.
  const int liveBefore = sdkdouble_live_objects();
  EXPECT_EQ(sdkdouble_created_objects(), 0);

  void* first = GetIQN_PROXY_ZEMLogin();
  void* second = GetIQN_PROXY_ZEMLogin();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(sdkdouble_created_objects(), 2);
  EXPECT_EQ(sdkdouble_live_objects(), liveBefore + 2);

  sdkdouble_set_factory_null(1);
  // A refused creation returns null and leaves the tally at 2.
  EXPECT_EQ(GetIQN_PROXY_ZEMLogin(), nullptr);
  EXPECT_EQ(sdkdouble_created_objects(), 2);
  sdkdouble_set_factory_null(0);

  CallSlot<void>(first, 43);
  EXPECT_EQ(sdkdouble_live_objects(), liveBefore + 1);
  // Only the release appears in the log: creating objects is not recorded as a slot call.
  EXPECT_EQ(SdkCalls(), (std::vector<SdkCall>{{43, {}}}));

  // Reset forgets the tally but not the objects still alive.
  sdkdouble_reset();
  EXPECT_EQ(sdkdouble_created_objects(), 0);
  EXPECT_EQ(sdkdouble_live_objects(), liveBefore + 1);
  // An object created before the reset can still be released after it, and the live count falls
  // back to where it began.
  CallSlot<void>(second, 43);
  EXPECT_EQ(sdkdouble_live_objects(), liveBefore);

  sdkdouble_set_factory_null(1);
  sdkdouble_reset();
  void* afterReset = GetIQN_PROXY_ZEMLogin();
  EXPECT_NE(afterReset, nullptr) << "reset ends a scripted factory failure";
  // The check above does not stop the test on failure, so the release needs its own null guard.
  if (afterReset != nullptr) CallSlot<void>(afterReset, 43);
}

}  // namespace
}  // namespace sdkdouble::testing
