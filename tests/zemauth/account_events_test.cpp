// Outside-provider, VQ ticket and list, and password-change records.
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/fixture_registry.h"
#include "zemauth/record_fields.h"

namespace {

using namespace zemauth;
using zemauth_test::fixture;
using zemauth_test::RecordCase;

// Changes nothing, so a case that uses it expects the record's own members at their starting
// values. It serves payloads that are missing, null or of a shape that is not read.
template <class Record>
void initialValues(Record&) {}

// Builds an expected list entry from the two members given. The others keep the values VQUserInfo
// starts with, which is what a list element that names only its vqid must produce.
VQUserInfo account(const char* vqid, std::int32_t handler = 0) {
  VQUserInfo info;
  info.vqid = vqid;
  info.handler = handler;
  return info;
}

// These tables sit at namespace scope so that their fixture() calls register the texts before
// main. The converter property tests walk that registry and need more than 80 texts, so a table
// moved inside a test would be missing whenever that test has not run yet. In this table the key
// is errCode with a capital C: the row with errcode "5" expects only the context to be read and
// the error code to stay as it started.
const std::vector<RecordCase<ThirdLoginAuthEvent>> kThirdAuthCases = {
    {"missing payload takes no error", fixture(R"({"op_cmd": "103"})"),
     initialValues<ThirdLoginAuthEvent>},
    {"null payload", fixture(R"({"op_cmd": "103", "thirdAuth": null})"),
     initialValues<ThirdLoginAuthEvent>},
    {"errcode is not errCode",
     fixture(R"({"op_cmd": "103", "thirdAuth": {"errcode": "5", "context": "c"}})"),
     [](ThirdLoginAuthEvent& e) { e.context = "c"; }},
    {"result",
     fixture(
         R"({"op_cmd": "103", "thirdAuth": {"errCode": "-4", "description": "d", "context": "c"}})"),
     [](ThirdLoginAuthEvent& e) {
       // Numbers arrive as JSON strings, so the text "-4" must be converted with its sign.
       e.errCode = -4;
       e.description = "d";
       e.context = "c";
     }},
};

// The payload mixes spellings: errCode has a capital, uiaction has none. Both come as strings and
// end as integers, while the session id and token stay text.
const std::vector<RecordCase<PackThirdSessionLoginIdEvent>> kSessionIdCases = {
    {"missing payload", fixture(R"({"op_cmd": "104"})"),
     initialValues<PackThirdSessionLoginIdEvent>},
    {"null payload", fixture(R"({"op_cmd": "104", "thirdSessionLoginId": null})"),
     initialValues<PackThirdSessionLoginIdEvent>},
    {"session", fixture(R"({"op_cmd": "104", "thirdSessionLoginId": {"context": "c", "errCode": "1",
                          "description": "d", "uiaction": "2", "sessionId": "id", "sessionToken": "tok"}})"),
     [](PackThirdSessionLoginIdEvent& e) {
       e.context = "c";
       e.errCode = 1;
       e.description = "d";
       e.uiaction = 2;
       e.sessionId = "id";
       e.sessionToken = "tok";
     }},
};

// Here uid is a number, and one that does not fit 32 bits is clamped instead of rejected:
// "9876543210" gives 2147483647 and "-9876543210" gives -2147483648. The same member written as a
// bare JSON number is a conversion error, covered in the conversion error tests.
const std::vector<RecordCase<Exchange3rdTokenEvent>> kExchangeCases = {
    {"missing payload", fixture(R"({"op_cmd": "17"})"), initialValues<Exchange3rdTokenEvent>},
    {"null payload", fixture(R"({"op_cmd": "17", "exchange_3rdtoken_res": null})"),
     initialValues<Exchange3rdTokenEvent>},
    {"uid 42 and the other members",
     fixture(
         R"({"op_cmd": "17", "exchange_3rdtoken_res": {"context": "c", "uid": "42", "accesstoken": "at",
                "token_validtime": "3600", "errcode": "0", "errmsg": "m", "reserve": "r"}})"),
     [](Exchange3rdTokenEvent& e) {
       // The payload also carries errcode "0". It needs no line here because the expected record
       // already starts with that value.
       e.context = "c";
       e.uid = 42;
       e.accesstoken = "at";
       e.token_validtime = 3600;
       e.errmsg = "m";
       e.reserve = "r";
     }},
    {"uid above int32 is held at its limit",
     fixture(R"({"op_cmd": "17", "exchange_3rdtoken_res": {"uid": "9876543210"}})"),
     [](Exchange3rdTokenEvent& e) { e.uid = 2147483647; }},
    {"uid below int32 is held at its limit",
     fixture(R"({"op_cmd": "17", "exchange_3rdtoken_res": {"uid": "-9876543210"}})"),
     [](Exchange3rdTokenEvent& e) { e.uid = -2147483648LL; }},
};

// Unlike the exchange record, uid is text here: "1" is expected back as the string "1", with no
// conversion and no clamping.
const std::vector<RecordCase<QuickGetVQTicketEvent>> kTicketCases = {
    {"missing payload", fixture(R"({"op_cmd": "101"})"), initialValues<QuickGetVQTicketEvent>},
    {"null payload", fixture(R"({"op_cmd": "101", "get_vq_ticket": null})"),
     initialValues<QuickGetVQTicketEvent>},
    {"ticket",
     fixture(
         R"({"op_cmd": "101", "get_vq_ticket": {"uid": "1", "vqid": "2", "nick": "n", "ticket": "t",
                         "context": "c"}})"),
     [](QuickGetVQTicketEvent& e) {
       e.uid = "1";
       e.vqid = "2";
       e.nick = "n";
       e.ticket = "t";
       e.context = "c";
     }},
};

// The key UerInfo is the spelling the converter reads, so it must not be tidied up: the row that
// writes UserInfo expects no entries at all. The list may be an array or an object whose values
// are the accounts. An element that is not an object, such as 1, still yields one entry with
// starting values, whereas a string in place of the whole list yields none.
const std::vector<RecordCase<QuickGetVQListEvent>> kListCases = {
    {"missing payload", fixture(R"({"op_cmd": "100"})"), initialValues<QuickGetVQListEvent>},
    {"null payload", fixture(R"({"op_cmd": "100", "get_vq_list": null})"),
     initialValues<QuickGetVQListEvent>},
    {"accounts in array order",
     fixture(R"({"op_cmd": "100", "get_vq_list": {"context": "c", "UerInfo": [
                {"imgpath": "i", "vqid": "first", "nick": "n", "uid": "u", "passport": "p", "ver": "v",
                 "handler": "3"},
                {"vqid": "second"}]}})"),
     [](QuickGetVQListEvent& e) {
       e.context = "c";
       // Aggregate initialisation follows the declaration order of VQUserInfo: imgpath, vqid,
       // nick, uid, passport, ver, handler. Reordering those string members would still compile
       // but would put these values in the wrong places.
       VQUserInfo first{"i", "first", "n", "u", "p", "v", 3};
       e.UerInfo = {first, account("second")};
     }},
    {"accounts of an object in key order",
     fixture(
         R"({"op_cmd": "100", "get_vq_list": {"UerInfo": {"b": {"vqid": "B"}, "a": {"vqid": "A"}}}})"),
     [](QuickGetVQListEvent& e) {
       // The text names "b" before "a", yet A is expected first, because the members of a JSON
       // object are visited in sorted key order and not in the order written.
       e.UerInfo = {account("A"), account("B")};
     }},
    {"account that is not an object has no members",
     fixture(R"({"op_cmd": "100", "get_vq_list": {"UerInfo": [1]}})"),
     [](QuickGetVQListEvent& e) { e.UerInfo = {VQUserInfo()}; }},
    {"list under another name is not read",
     fixture(R"({"op_cmd": "100", "get_vq_list": {"UserInfo": [{"vqid": "x"}]}})"),
     initialValues<QuickGetVQListEvent>},
    {"list as a string", fixture(R"({"op_cmd": "100", "get_vq_list": {"UerInfo": "x"}})"),
     initialValues<QuickGetVQListEvent>},
};

// An absent or null payload leaves errcode at 0, the same value a payload with errcode "0" would
// give, so the code alone does not show that a payload was present.
const std::vector<RecordCase<CheckModPwdEvent>> kCheckModPwdCases = {
    {"missing payload gives errcode 0", fixture(R"({"op_cmd": "10"})"),
     initialValues<CheckModPwdEvent>},
    {"null payload", fixture(R"({"op_cmd": "10", "check_modpwd_res": null})"),
     initialValues<CheckModPwdEvent>},
    {"check",
     fixture(
         R"({"op_cmd": "10", "check_modpwd_res": {"uiaction": "1", "errcode": "2", "description": "d",
                        "mobile_mask": "m", "email_mask": "e", "url": "u", "is_login_mobile": "1",
                        "context": "c"}})"),
     [](CheckModPwdEvent& e) {
       e.uiaction = 1;
       e.errcode = 2;
       e.description = "d";
       e.mobile_mask = "m";
       e.email_mask = "e";
       e.url = "u";
       // The flag is kept as an integer, converted from the string "1" like the codes above.
       e.is_login_mobile = 1;
       e.context = "c";
     }},
};

// Most members get a different text, so a value read into the wrong member shows up as a mismatch.
// That is why credit is "cr": "c" is already taken by context.
const std::vector<RecordCase<ModPwdEvent>> kModPwdCases = {
    {"missing payload gives errcode 0", fixture(R"({"op_cmd": "11"})"), initialValues<ModPwdEvent>},
    {"null payload", fixture(R"({"op_cmd": "11", "modpwd_res": null})"),
     initialValues<ModPwdEvent>},
    {"change",
     fixture(R"({"op_cmd": "11", "modpwd_res": {"uiaction": "1", "errcode": "2", "description": "d",
                         "mobile_mask": "m", "email_mask": "e", "uid": "u", "vqid": "v", "passport": "p",
                         "credit": "cr", "context": "c"}})"),
     [](ModPwdEvent& e) {
       e.uiaction = 1;
       e.errcode = 2;
       e.description = "d";
       e.mobile_mask = "m";
       e.email_mask = "e";
       e.uid = "u";
       e.vqid = "v";
       e.passport = "p";
       e.credit = "cr";
       e.context = "c";
     }},
};

// Each test hands its whole table to expectRecords, so a new case needs only a new row in the
// table and no new test.
TEST(ThirdLoginAuthEvent, ReadsItsPayload) { zemauth_test::expectRecords(kThirdAuthCases); }
TEST(PackThirdSessionLoginIdEvent, ReadsItsPayload) {
  zemauth_test::expectRecords(kSessionIdCases);
}
TEST(Exchange3rdTokenEvent, ReadsItsPayload) { zemauth_test::expectRecords(kExchangeCases); }
TEST(QuickGetVQTicketEvent, ReadsItsPayload) { zemauth_test::expectRecords(kTicketCases); }
TEST(QuickGetVQListEvent, ReadsItsPayload) { zemauth_test::expectRecords(kListCases); }
TEST(CheckModPwdEvent, ReadsItsPayload) { zemauth_test::expectRecords(kCheckModPwdCases); }
TEST(ModPwdEvent, ReadsItsPayload) { zemauth_test::expectRecords(kModPwdCases); }

}  // namespace
