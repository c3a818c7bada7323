// Samples of every command and the single-member replacements made from them.
#include "hardening/hostile_texts.h"

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <json/json.h>

namespace ZemLogin::hardening {
namespace {

// A list of one object, itself complete JSON, because LoginResult pastes it in as an unquoted
// value. One element is enough: CollectMembers and Locate look only at the first. The two box
// sizes are written as numbers, so they are collected as kInteger where the other members are
// kText.
const char kNextVerify[] =
    R"([{"strategy": "64", "select_title": "v-select_title", "prompt_title": "v-prompt_title",
         "prompt_content": "v-prompt_content", "data_type": "4", "data": "v-data",
         "box_high": 30, "box_length": 40}])";
// SMS results read the same list but not its "data_type".
const char kSmsNextVerify[] =
    R"([{"strategy": "64", "select_title": "v-select_title", "prompt_title": "v-prompt_title",
         "prompt_content": "v-prompt_content", "data": "v-data", "box_high": 30, "box_length": 40}])";
// Its keys may begin with a digit but must not contain a dot, since Locate splits paths at dots.
const char kThird[] =
    R"({"3rd_uid": "v-3rd_uid", "3rd_nickname": "v-3rd_nickname", "3rd_img": "v-3rd_img",
        "3rd_gen": "v-3rd_gen", "3rd_unionid": "v-3rd_unionid", "openid_vquid": "v-openid_vquid",
        "reserve1": "v-reserve1", "reserve2": "v-reserve2", "reserve3": "v-reserve3"})";

// Both arguments go between quotes unescaped, so they must be free of quotes and backslashes. The
// final "}}" closes the login_res object and then the root.
std::string LoginResult(const std::string& errcode, const std::string& uiaction) {
  return R"({"op_cmd": "1", "json_ver": "1", "login_res": {"errcode": ")" + errcode +
         R"(", "description": "v-description", "uiaction": ")" + uiaction +
         R"(", "uid": "v-uid", "vqid": "v-vqid", "userId": "v-userId", "passport": "v-passport",
         "mobile_mask": "v-mobile_mask", "email_mask": "v-email_mask", "credit": "v-credit",
         "new_user": "1", "context": "v-context", "url": "v-url", "next_verify": )" +
         kNextVerify + R"(, "3rd": )" + kThird + "}}";
}

// Each entry states its command and payload key twice, as fields and inside the text, and nothing
// here compares the two. A key that did not match its text would make MembersOf look up a null and
// return an empty list instead of failing. A command gets several samples where its outcome
// varies, as 1 and 9 do.
std::vector<Sample> MakeSamples() {
  return {
      {"login success", 1, "login_res", LoginResult("0", "0")},
      {"login failure", 1, "login_res", LoginResult("5", "1")},
      {"login secondary verification", 1, "login_res", LoginResult("0", "2")},
      {"login jump", 1, "login_res", LoginResult("0", "6")},
      {"SMS failure", 2, "sendsms_res",
       std::string(
           R"({"op_cmd": "2", "sendsms_res": {"errcode": "3", "description": "v-description",
          "uiaction": "1", "context": "v-context", "next_verify": )") +
           kSmsNextVerify + "}}"},
      {"picture code", 3, "refreshpic_res",
       R"({"op_cmd": "3", "refreshpic_res": {"errcode": "0", "description": "v-description", "pic": "v-pic",
          "uiaction": "0", "context": "v-context"}})"},
      {"query", 4, "query_res",
       R"({"op_cmd": "4", "query_res": {"errcode": "0", "errmsg": "v-errmsg", "token": "v-token", "otp": "v-otp",
          "appid": "v-appid", "context": "v-context"}})"},
      {"anonymous login", 5, "anonymous_res",
       R"({"op_cmd": "5", "anonymous_res": {"errcode": "0", "description": "v-description", "uid": "v-uid",
          "vqid": "v-vqid", "passport": "v-passport", "uiaction": "0", "password": "v-password",
          "context": "v-context"}})"},
      {"time-out", 6, "timeout",
       R"({"op_cmd": "6", "timeout": {"context": "v-context", "description": "v-description", "detail": "v-detail",
          "uiaction": "1", "op_cmd": "1"}})"},
      {"credential renewal", 7, "credit_renew",
       R"({"op_cmd": "7", "credit_renew": {"uid": "v-uid", "vqid": "v-vqid", "passport": "v-passport",
          "credit": "v-credit"}})"},
      {"SMS code check", 8, "verify_smscode_res",
       R"({"op_cmd": "8", "verify_smscode_res": {"errcode": "0", "description": "v-description",
          "uiaction": "0", "context": "v-context"}})"},
      {"registration success", 9, "register_res",
       R"({"op_cmd": "9", "register_res": {"errcode": "0", "description": "v-description", "uiaction": "0",
          "uid": "v-uid", "vqid": "v-vqid", "passport": "v-passport", "context": "v-context"}})"},
      {"registration failure", 9, "register_res",
       R"({"op_cmd": "9", "register_res": {"errcode": "7", "description": "v-description", "uiaction": "1",
          "uid": "v-uid", "vqid": "v-vqid", "passport": "v-passport", "context": "v-context"}})"},
      {"password change check", 10, "check_modpwd_res",
       R"({"op_cmd": "10", "check_modpwd_res": {"uiaction": "0", "errcode": "0", "description": "v-description",
          "mobile_mask": "v-mobile_mask", "email_mask": "v-email_mask", "url": "v-url",
          "is_login_mobile": "1", "context": "v-context"}})"},
      {"password change", 11, "modpwd_res",
       R"({"op_cmd": "11", "modpwd_res": {"uiaction": "0", "errcode": "0", "description": "v-description",
          "mobile_mask": "v-mobile_mask", "email_mask": "v-email_mask", "uid": "v-uid", "vqid": "v-vqid",
          "passport": "v-passport", "credit": "v-credit", "context": "v-context"}})"},
      {"registration check", 12, "checkreg_res",
       R"({"op_cmd": "12", "checkreg_res": {"errcode": "0", "description": "v-description", "uiaction": "0",
          "context": "v-context"}})"},
      {"provider token exchange", 17, "exchange_3rdtoken_res",
       R"({"op_cmd": "17", "exchange_3rdtoken_res": {"context": "v-context", "uid": "42",
          "accesstoken": "v-accesstoken", "token_validtime": "3600", "errcode": "0", "errmsg": "v-errmsg",
          "reserve": "v-reserve"}})"},
      {"account list", 100, "get_vq_list",
       R"({"op_cmd": "100", "get_vq_list": {"context": "v-context", "UerInfo": [{"imgpath": "v-imgpath",
          "vqid": "v-vqid", "nick": "v-nick", "uid": "v-uid", "passport": "v-passport", "ver": "v-ver",
          "handler": "1"}]}})"},
      {"account ticket", 101, "get_vq_ticket",
       R"({"op_cmd": "101", "get_vq_ticket": {"uid": "v-uid", "vqid": "v-vqid", "nick": "v-nick",
          "ticket": "v-ticket", "context": "v-context"}})"},
      {"kick-off", 102, "kickoff",
       R"({"op_cmd": "102", "kickoff": {"uid": "v-uid", "type": "2", "richContext": "v-richContext",
          "text": "v-text", "title": "v-title"}})"},
      {"provider authorisation", 103, "thirdAuth",
       R"({"op_cmd": "103", "thirdAuth": {"context": "v-context", "errCode": "0",
          "description": "v-description"}})"},
      {"provider session", 104, "thirdSessionLoginId",
       R"({"op_cmd": "104", "thirdSessionLoginId": {"context": "v-context", "errCode": "0",
          "description": "v-description", "uiaction": "0", "sessionId": "v-sessionId",
          "sessionToken": "v-sessionToken"}})"},
  };
}

// Throws instead of returning a null value, so a typing error in a sample stops the caller with
// the parser's message.
Json::Value Parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  // newCharReader hands over ownership of the reader, so the unique_ptr has to delete it.
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
    throw std::invalid_argument("sample does not parse: " + errors);
  }
  return root;
}

std::string Write(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  // An empty indentation puts the whole text on one line with no newline at the end. WithPayload
  // depends on this, as it takes the last character to be the closing brace.
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root);
}

// Walks depth first and appends each container before its own members. The prefix is empty or ends
// in a dot, so "next_verify." and "box_high" give "next_verify.box_high". Booleans, nulls and
// fractional numbers match no branch and are left out.
void CollectMembers(const Json::Value& object, const std::string& prefix,
                    std::vector<Member>& out) {
  for (const std::string& key : object.getMemberNames()) {
    const Json::Value& value = object[key];
    const std::string path = prefix + key;
    if (value.isString()) {
      out.push_back({path, Member::kText});
    } else if (value.isIntegral()) {
      out.push_back({path, Member::kInteger});
    } else if (value.isArray()) {
      out.push_back({path, Member::kList});
      // Only the first element is read, and the path carries no index. For an empty list the const
      // lookup yields null, which has no member names, so just the list's own entry remains. A
      // first element that is a plain string or number would make getMemberNames throw.
      CollectMembers(value[0], path + ".", out);
    } else if (value.isObject()) {
      out.push_back({path, Member::kObject});
      CollectMembers(value, path + ".", out);
    }
  }
}

// The value at `path` below `payload`, descending into the first element of lists.
Json::Value& Locate(Json::Value& payload, const std::string& path, std::string& leafKey) {
  // A pointer, because a reference could not be moved on to the next level.
  Json::Value* node = &payload;
  std::string rest = path;
  // Handles one container per dot. For "next_verify.box_high" the dot is at 11: node moves to the
  // list, then to its element 0, and rest becomes "box_high", which ends the loop. A path without
  // a dot skips the loop and leaves node at the payload.
  for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) {
    // This lookup inserts a null for a key that does not exist, so a misspelt path adds a member
    // instead of failing. Paths should come from MembersOf.
    node = &(*node)[rest.substr(0, dot)];
    if (node->isArray()) node = &(*node)[0];
  }
  // The container is returned and the key handed out separately, since removing a member needs
  // both.
  leafKey = rest;
  return *node;
}

// Placeholders swapped for raw bytes after writing, since a JSON writer would escape them.
const char kInvalidUtf8Placeholder[] = "@@INVALID-UTF8@@";

}  // namespace

const std::vector<Sample>& Samples() {
  // Built on the first call and kept until the program ends, so references to the samples stay
  // valid.
  static const std::vector<Sample> samples = MakeSamples();
  return samples;
}

std::vector<Member> MembersOf(const Sample& sample) {
  std::vector<Member> members;
  // The parsed temporary lives until this statement ends, and the collected paths are copies. The
  // empty prefix makes paths relative to the payload, as Locate expects.
  CollectMembers(Parse(sample.text)[sample.payloadKey], "", members);
  return members;
}

std::string Replace(const Sample& sample, const std::string& path, Replacement replacement) {
  Json::Value root = Parse(sample.text);
  std::string key;
  // The reference points into root, so the changes below show up when root is written.
  Json::Value& parent = Locate(root[sample.payloadKey], path, key);
  Json::Value& value = parent[key];
  switch (replacement) {
    case Replacement::kNumber:
      value = 987654321;
      break;
    case Replacement::kHugeNumber:
      value = Json::Int64{98765432109876};
      break;
    case Replacement::kArray:
      // Reset to an empty array first, because append throws on a value that holds a string.
      value = Json::Value(Json::arrayValue);
      value.append("SECRET-array");
      break;
    case Replacement::kObject:
      value = Json::Value(Json::objectValue);
      value["SECRET-key"] = "SECRET-object";
      break;
    case Replacement::kString:
      value = "SECRET-string";
      break;
    case Replacement::kRemoved:
      // Leaves the reference value dangling, so nothing after this may use it.
      parent.removeMember(key);
      break;
    case Replacement::kInvalidUtf8:
      value = kInvalidUtf8Placeholder;
      break;
    case Replacement::kReplacementCharacters:
      // Five U+FFFD of three bytes each and one parenthesis, 16 bytes in all.
      value = "\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
      break;
    case Replacement::kEmbeddedNul:
      // The length is given because construction from a bare literal would stop at the NUL: 2
      // letters, the NUL and 16 more characters make 19.
      value = std::string("ab\0SECRET-after-nul", 19);
      break;
    case Replacement::kCutAtNul:
      value = "ab";
      break;
  }
  std::string text = Write(root);
  if (replacement == Replacement::kInvalidUtf8) {
    const std::size_t at = text.find(kInvalidUtf8Placeholder);
    // The size less one leaves out the terminating NUL, so 16 placeholder characters give way to 6
    // raw bytes. The quotes around them stay, and only the string's content is invalid UTF-8.
    text.replace(at, sizeof kInvalidUtf8Placeholder - 1, "\xC3\x28\xFF\xED\xA0\x80");
  }
  return text;
}

std::string WithPayload(const Sample& sample, const std::string& payload) {
  Json::Value root = Parse(sample.text);
  // Taken out first so that the key does not appear twice in the result.
  root.removeMember(sample.payloadKey);
  std::string text = Write(root);
  // Appended as raw text so that any JSON kind, even an unusual one, goes in unchanged.
  text.pop_back();
  // The leading comma needs another member before it, and op_cmd provides one in every sample.
  // With the payload null, the picture code sample becomes {"op_cmd":"3","refreshpic_res":null}.
  // The payload is not checked, so malformed JSON gives a malformed text.
  return text + ",\"" + sample.payloadKey + "\":" + payload + "}";
}

}  // namespace ZemLogin::hardening
