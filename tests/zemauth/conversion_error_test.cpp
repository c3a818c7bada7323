// Members whose values their rules reject: no record, and an error naming command and member only.
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/auth_event_converter.h"

namespace {

using zemauth::AuthEventConverter;
using zemauth::ConversionError;

// Callers that catch std::runtime_error or std::exception therefore also receive conversion
// errors.
static_assert(std::is_base_of_v<std::runtime_error, ConversionError>);

// One text that must be rejected, with the command and member the error has to name. The secret
// must be a fragment that cannot occur in the message for another reason: the kick-off row uses ":
// 2", since a bare "2" would match the command number 102.
struct ErrorRow {
  const char* name;
  std::string text;
  int command;
  // Dotted path inside the payload. Array positions and object keys are left out, so a bad handler
  // in the second account is just UerInfo.handler.
  const char* member;
  const char* secret;  // the rejected value as it appears in the text; never in the message
};

// The rows fail in both directions: text members such as errcode reject a bare number, while
// box_high rejects the string "30". The box_length row has the right type but 3000000000 is above
// the int32 limit of 2147483647, and it is rejected rather than clamped.
const std::vector<ErrorRow> kErrorRows = {
    {"login error code as number", R"({"op_cmd": "1", "login_res": {"errcode": 40417}})", 1,
     "errcode", "40417"},
    {"login passport as object", R"({"op_cmd": "1", "login_res": {"passport": {"pw": "hunter2"}}})",
     1, "passport", "hunter2"},
    {"box height as string",
     R"({"op_cmd": "1", "login_res": {"next_verify": [{"box_high": "30"}]}})", 1,
     "next_verify.box_high", "30"},
    {"box length out of range",
     R"({"op_cmd": "1", "login_res": {"next_verify": [{"box_length": 3000000000}]}})", 1,
     "next_verify.box_length", "3000000000"},
    {"strategy data as number",
     R"({"op_cmd": "1", "login_res": {"next_verify": {"k": {"data": 777111}}}})", 1,
     "next_verify.data", "777111"},
    {"outside-provider uid as number",
     R"({"op_cmd": "1", "login_res": {"3rd": {"3rd_uid": 918273}}})", 1, "3rd.3rd_uid", "918273"},
    {"SMS box height as string",
     R"({"op_cmd": "2", "sendsms_res": {"next_verify": [{"box_high": "31"}]}})", 2,
     "next_verify.box_high", "31"},
    {"register error code as number", R"({"op_cmd": "9", "register_res": {"errcode": 0}})", 9,
     "errcode", ": 0"},
    {"register context as number", R"({"op_cmd": "9", "register_res": {"context": 55501}})", 9,
     "context", "55501"},
    {"query token as array", R"({"op_cmd": "4", "query_res": {"token": ["tok-123"]}})", 4, "token",
     "tok-123"},
    {"credit as number", R"({"op_cmd": "7", "credit_renew": {"credit": 8675309}})", 7, "credit",
     "8675309"},
    {"kick-off type as number", R"({"op_cmd": "102", "kickoff": {"type": 2}})", 102, "type", ": 2"},
    {"ticket as number", R"({"op_cmd": "101", "get_vq_ticket": {"ticket": 31415926}})", 101,
     "ticket", "31415926"},
    {"list handler as number",
     R"({"op_cmd": "100", "get_vq_list": {"UerInfo": [{}, {"handler": 27182}]}})", 100,
     "UerInfo.handler", "27182"},
    {"session token as number",
     R"({"op_cmd": "104", "thirdSessionLoginId": {"sessionToken": 1618033}})", 104, "sessionToken",
     "1618033"},
    {"exchanged uid as number", R"({"op_cmd": "17", "exchange_3rdtoken_res": {"uid": 4242424242}})",
     17, "uid", "4242424242"},
    {"password-change credit as object",
     R"({"op_cmd": "11", "modpwd_res": {"credit": {"c": "s3cr3t"}}})", 11, "credit", "s3cr3t"},
};

TEST(ConversionError, ConverterPassesItOnWithCommandAndMember) {
  for (const ErrorRow& row : kErrorRows) {
    SCOPED_TRACE(row.name);
    try {
      // Reaching the next statement means nothing was thrown, which is itself the failure. The
      // record may be null there, hence the -1 in the message.
      zemauth::AuthEventPtr record = AuthEventConverter::toAuthEvent(row.text);
      ADD_FAILURE() << "a record came back, op_cmd " << (record ? record->op_cmd : -1);
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.command(), row.command);
      EXPECT_EQ(error.member(), row.member);
      const std::string message = error.what();
      EXPECT_NE(message.find(std::to_string(row.command)), std::string::npos) << message;
      EXPECT_NE(message.find(row.member), std::string::npos) << message;
      // Rejected values can be passwords or tokens, so the message may name where the value stood
      // but must not quote it.
      EXPECT_EQ(message.find(row.secret), std::string::npos) << message;
    }
  }
}

// An error raised deep in a payload knows only its own member. inside() puts the enclosing name in
// front, giving next_verify.box_high, and forCommand() later replaces the unknown command with 2.
// Each step must keep what the other has set.
TEST(ConversionError, NestingAndCommandKeepTheRest) {
  const ConversionError inner(ConversionError::kUnknownCommand, "box_high");
  const ConversionError nested = inner.inside("next_verify");
  EXPECT_EQ(nested.member(), "next_verify.box_high");
  EXPECT_EQ(nested.command(), ConversionError::kUnknownCommand);
  const ConversionError filled = nested.forCommand(2);
  EXPECT_EQ(filled.command(), 2);
  EXPECT_EQ(filled.member(), "next_verify.box_high");
}

// A wrongly typed op_cmd or json_ver gives a null record instead of an error. Both checks are
// needed, because record would also stay null if the call threw.
TEST(ConversionError, EnvelopeMembersNeverRaiseIt) {
  for (const char* text :
       {R"({"op_cmd": 1})", R"({"op_cmd": "1", "json_ver": {}})", R"({"op_cmd": [1]})"}) {
    SCOPED_TRACE(text);
    zemauth::AuthEventPtr record;
    EXPECT_NO_THROW(record = AuthEventConverter::toAuthEvent(text));
    EXPECT_EQ(record, nullptr);
  }
}

}  // namespace
