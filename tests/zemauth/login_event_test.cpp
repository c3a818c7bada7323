// The login result record: fields, strategies, outside-provider data and the missing payload.
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/fixture_registry.h"
#include "zemauth/record_fields.h"

namespace {

using zemauth::LoginEvent;
using zemauth::NextVerify;
using zemauth_test::fixture;
using zemauth_test::kJsonErrorText;
using zemauth_test::RecordCase;

// Members without a parameter here keep the initial values of NextVerify. strategy(1, 0, "") is
// therefore what an element holding only {"strategy": "1"} must read as.
NextVerify strategy(std::int32_t code, std::int32_t dataType, const char* data,
                    std::int32_t boxHigh = 0) {
  NextVerify entry;
  entry.strategy = code;
  entry.data_type = dataType;
  entry.data = data;
  entry.box_high = boxHigh;
  return entry;
}

// Each lambda edits a freshly constructed LoginEvent, so it names only what differs from the
// initial values. An empty lambda is a full claim: no field may change and no error may be set.
const std::vector<RecordCase<LoginEvent>> kLoginCases = {
    {"missing payload takes the missing-payload error and uiaction 1",
     fixture(R"({"op_cmd": "1"})"),
     [](LoginEvent& e) {
       e.errcode = 12;
       e.description = kJsonErrorText;
       // A fresh record has uiaction 0, so the 1 comes from the missing payload and has to be
       // stated here.
       e.uiaction = 1;
     }},
    {"payload that is not an object reads as missing",
     fixture(R"({"op_cmd": "1", "login_res": "oops"})"),
     [](LoginEvent& e) {
       // The member is there but is a string, and it ends like an absent one. A null payload, in
       // the next case, counts as an object without members and leaves errcode at 0.
       e.errcode = 12;
       e.description = kJsonErrorText;
       e.uiaction = 1;
     }},
    {"null payload reads as one without members", fixture(R"({"op_cmd": "1", "login_res": null})"),
     [](LoginEvent&) {}},
    {"success with the members sent",
     fixture(
         R"({"op_cmd": "1", "login_res": {"errcode": "0", "uiaction": "0", "uid": "123", "vqid": "456",
                "context": "UP_Login"}})"),
     [](LoginEvent& e) {
       // errcode and uiaction are sent as "0", which equals their initial values, so they need no
       // line here.
       e.uid = "123";
       e.vqid = "456";
       e.context = "UP_Login";
     }},
    {"every member",
     fixture(
         R"({"op_cmd": "1", "login_res": {"errcode": "-3", "description": "\u4e2d", "uid": "u", "vqid": "v",
                "passport": "p", "mobile_mask": "m", "email_mask": "e", "credit": "c", "new_user": "1",
                "userId": "id", "uiaction": "6", "context": "ctx", "url": "http://x", "ignored": 5}})"),
     [](LoginEvent& e) {
       // The numbers in this payload arrive as JSON texts, so "-3" becomes -3 and new_user "1"
       // becomes 1. The member "ignored" is a JSON number that belongs to no field, and it causes
       // no conversion error.
       e.errcode = -3;
       e.description = "\xE4\xB8\xAD";
       e.uid = "u";
       e.vqid = "v";
       e.passport = "p";
       e.mobile_mask = "m";
       e.email_mask = "e";
       e.credit = "c";
       e.new_user = 1;
       e.userId = "id";
       e.uiaction = 6;
       e.context = "ctx";
       e.url = "http://x";
     }},
    {"letters as error code give 0",
     fixture(R"({"op_cmd": "1", "login_res": {"errcode": "abc", "uiaction": "1"}})"),
     [](LoginEvent& e) { e.uiaction = 1; }},
    {"strategies in array order",
     fixture(R"({"op_cmd": "1", "login_res": {"uiaction": "2", "next_verify": [
                {"strategy": "64", "data_type": "4", "data": "http://verify", "box_high": 30, "box_length": 40,
                 "select_title": "s", "prompt_title": "p", "prompt_content": "c"},
                {"strategy": "1"}]}})"),
     [](LoginEvent& e) {
       e.uiaction = 2;
       // The box sizes are sent as JSON numbers, 30 and 40, while strategy and data_type are sent
       // as texts. The two groups follow different reading rules.
       NextVerify first = strategy(64, 4, "http://verify", 30);
       first.box_length = 40;
       first.select_title = "s";
       first.prompt_title = "p";
       first.prompt_content = "c";
       e.next_verify = {first, strategy(1, 0, "")};
     }},
    {"strategies of an object in key order",
     fixture(
         R"({"op_cmd": "1", "login_res": {"next_verify": {"b": {"strategy": "2"}, "a": {"strategy": "1"}}}})"),
     [](LoginEvent& e) {
       // The text lists "b" first, but elements come in key order: strategy 1 under "a", then
       // strategy 2 under "b".
       e.next_verify = {strategy(1, 0, ""), strategy(2, 0, "")};
     }},
    {"real box size truncates",
     fixture(R"({"op_cmd": "1", "login_res": {"next_verify": [{"box_high": 30.7}]}})"),
     [](LoginEvent& e) { e.next_verify = {strategy(0, 0, "", 30)}; }},
    {"strategy element that is not an object has no members",
     fixture(R"({"op_cmd": "1", "login_res": {"next_verify": [7, null, "x"]}})"),
     [](LoginEvent& e) {
       // Elements that cannot hold members are kept as default entries and not dropped, so the
       // three values 7, null and "x" give a list of three.
       e.next_verify = {NextVerify(), NextVerify(), NextVerify()};
     }},
    {"strategies as null", fixture(R"({"op_cmd": "1", "login_res": {"next_verify": null}})"),
     [](LoginEvent&) {}},
    {"strategies as a string", fixture(R"({"op_cmd": "1", "login_res": {"next_verify": "x"}})"),
     [](LoginEvent&) {}},
    {"strategies as a number", fixture(R"({"op_cmd": "1", "login_res": {"next_verify": 3}})"),
     [](LoginEvent&) {}},
    {"outside-provider data with only its uid",
     fixture(R"({"op_cmd": "1", "login_res": {"3rd": {"3rd_uid": "qq1"}}})"),
     [](LoginEvent& e) { e.thirdPartyInfo.third_uid = "qq1"; }},
    {"outside-provider data in full",
     fixture(
         R"({"op_cmd": "1", "login_res": {"3rd": {"3rd_uid": "1", "3rd_nickname": "2", "3rd_img": "3",
                "3rd_gen": "4", "3rd_unionid": "5", "openid_vquid": "6", "reserve1": "7", "reserve2": "8",
                "reserve3": "9"}}})"),
     [](LoginEvent& e) { e.thirdPartyInfo = {"1", "2", "3", "4", "5", "6", "7", "8", "9"}; }},
    {"outside-provider data as null", fixture(R"({"op_cmd": "1", "login_res": {"3rd": null}})"),
     [](LoginEvent&) {}},
    {"outside-provider data that is not an object",
     fixture(R"({"op_cmd": "1", "login_res": {"3rd": "qq"}})"), [](LoginEvent&) {}},
};

// Each case is read twice, once step by step and once through the converter, and both results must
// match the expected record.
TEST(LoginEvent, ReadsItsPayload) { zemauth_test::expectRecords(kLoginCases); }

TEST(LoginEvent, StartsEmpty) {
  // The record is constructed but has read no payload. The missing-payload error 12 is set by
  // unmarshall, so errcode is still 0 here even though the envelope is empty.
  const LoginEvent record{zemauth::AuthBaseEvent{}};
  EXPECT_EQ(record.op_cmd, 1);
  EXPECT_EQ(record.errcode, 0);
  EXPECT_EQ(record.uiaction, 0);
  // kLoginCases relies on these starting values wherever a lambda leaves a field alone.
  EXPECT_TRUE(record.next_verify.empty());
  EXPECT_EQ(record.thirdPartyInfo.third_uid, "");
}

}  // namespace
