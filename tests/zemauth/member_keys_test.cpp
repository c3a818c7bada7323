// Finding a field table's members in one walk finds exactly what a lookup of each finds.
#include "zemauth/member_keys.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/member_reading.h"
#include "zemauth/notification_parser.h"

namespace {

using zemauth::reading::findMember;
using zemauth::reading::locateMembers;
using zemauth::reading::sortKeys;

Json::Value parse(const std::string& text) {
  Json::Value root;
  EXPECT_TRUE(zemauth::parseNotification(text, root)) << text;
  return root;
}

// Checks that locate() gives, for every key, the very member findMember gives.
// A member named `skipped` must not be found.
void expectLikeFindMember(const std::vector<const char*>& keys, const Json::Value& object,
                          const std::string& what, std::string_view skipped = {}) {
  std::vector<std::uint8_t> order(keys.size());
  sortKeys(keys.data(), keys.size(), order.data());
  std::vector<const Json::Value*> found(keys.size(), &object);  // never a member
  locateMembers(object, keys.data(), order.data(), keys.size(), found.data(), skipped);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Json::Value* expected = keys[i] == skipped ? nullptr : findMember(object, keys[i]);
    EXPECT_EQ(found[i], expected) << what << ", key \"" << keys[i] << "\"";
  }
}

TEST(MemberKeys, FindsWhatEachLookupFinds) {
  struct Row {
    const char* object;
    std::vector<const char*> keys;
  };
  const Row rows[] = {
      // Keys in table order, not sorted; some missing, some not wanted.
      {R"({"uid":"1","errcode":"0","context":"UP_Login","zz":1})",
       {"errcode", "uid", "description", "context"}},
      // A key that is a prefix of another sorts first.
      {R"({"ab":1,"a":2,"abc":3})", {"abc", "a", "ab", "b"}},
      // Bytes above 0x7F sort after ASCII, as unsigned bytes.
      {"{\"\xE4\xB8\xAD\":1,\"z\":2,\"A\":3}", {"\xE4\xB8\xAD", "z", "A", "\xC3\xA9"}},
      // Case matters; a null value is a member.
      {R"({"errCode":"5","errcode":null})", {"errcode", "errCode", "ERRCODE"}},
      // The same key twice in a table finds the member for both.
      {R"({"data":"x","data_type":"4"})", {"data", "data_type", "data"}},
      // An empty key sorts first and is no wanted key; keys alike in their first byte.
      {R"({"":1,"d":2,"data":3,"data_type":4,"e":5})", {"data_type", "e", "d"}},
      // No wanted member at all, and an empty object.
      {R"({"b":1,"c":2})", {"a", "d"}},
      {"{}", {"a"}},
      // More members than keys, wanted ones first and last.
      {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6})", {"f", "a"}},
  };
  for (const Row& row : rows) expectLikeFindMember(row.keys, parse(row.object), row.object);
}

TEST(MemberKeys, KeysOfMembersWithNulBytesAreOtherKeys) {
  Json::Value object(Json::objectValue);
  object[std::string("m\0x", 3)] = "nul";
  object["m"] = "plain";
  object["m0"] = "after";
  expectLikeFindMember({"m0", "m"}, object, "members with NUL bytes");
}

TEST(MemberKeys, ASkippedMemberIsNotFound) {
  const Json::Value object = parse(R"({"data":"x","data_type":"4","strategy":"64"})");
  expectLikeFindMember({"strategy", "data_type", "data"}, object, "data_type skipped", "data_type");
  expectLikeFindMember({"strategy", "data_type", "data"}, object, "absent skipped", "box_high");
}

TEST(MemberKeys, ValuesThatAreNoObjectsHaveNoMembers) {
  for (const char* text : {"null", "[1,2]", "\"text\"", "7", "true"}) {
    expectLikeFindMember({"a", "0"}, parse(text), text);
  }
}

TEST(MemberKeys, TheOrderIsByteOrderAndStable) {
  constexpr const char* kKeys[] = {"b", "\xE4", "a", "ab", "A", "a"};
  constexpr auto order = zemauth::reading::keyOrder<6>(kKeys);
  const std::uint8_t expected[] = {4, 2, 5, 3, 0, 1};  // A a a ab b \xE4
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(order[i], expected[i]) << i;
}

}  // namespace
