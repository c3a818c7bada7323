// Builders of the simulated SDK's notification texts.
#include "sim_sdk/notifications.h"

#include <cstdlib>

#include "common/json_line.h"

namespace zemsim {
namespace {

// Turns server replies and pushes into the JSON texts the simulated SDK reports. Each public
// builder fills a fresh payload object, reading the server's members through ReplyText so that
// their types are normalised, then Envelope wraps it under its own key and the result is written
// as compact JSON. Unknown members of the server's object are dropped. The builders share no
// mutable state, so they need no lock.
Json::Value Envelope(const char* opCmd, const char* payloadKey, Json::Value payload) {
  Json::Value root(Json::objectValue);
  root["op_cmd"] = opCmd;
  root["json_ver"] = "1";
  root[payloadKey] = std::move(payload);
  return root;
}

// Box sizes travel as JSON integers; the server may send them as text.
Json::Value BoxSize(const Json::Value& v) {
  // A number outside the int range fails this test and ends up as 0.
  if (v.isInt()) return v.asInt();
  // atoi reads leading digits only: "120" and "120px" both give 120, and "wide" gives 0.
  if (v.isString()) return std::atoi(v.asCString());
  return 0;
}

Json::Value NextVerifyEntries(const Json::Value& list) {
  Json::Value out(Json::arrayValue);
  // Anything but an array gives an empty array, so a caller that saw the member still emits a
  // well-formed list.
  if (!list.isArray()) return out;
  for (const Json::Value& element : list) {
    // Entries that are not objects are skipped, so the output can be shorter than the input:
    // [{...}, 5] yields one entry.
    if (!element.isObject()) continue;
    Json::Value entry(Json::objectValue);
    entry["strategy"] = ReplyText(element, "strategy", "0");
    entry["select_title"] = ReplyText(element, "select_title");
    entry["prompt_title"] = ReplyText(element, "prompt_title");
    entry["prompt_content"] = ReplyText(element, "prompt_content");
    entry["data_type"] = ReplyText(element, "data_type", "0");
    entry["data"] = ReplyText(element, "data");
    entry["box_high"] = BoxSize(element["box_high"]);
    entry["box_length"] = BoxSize(element["box_length"]);
    out.append(std::move(entry));
  }
  return out;
}

Json::Value ThirdPartyInfo(const Json::Value& third) {
  static const char* const kKeys[] = {"3rd_uid",  "3rd_nickname", "3rd_img",
                                      "3rd_gen",  "3rd_unionid",  "openid_vquid",
                                      "reserve1", "reserve2",     "reserve3"};
  Json::Value out(Json::objectValue);
  // Every key is written even when the server's value is not an object, because ReplyText then
  // falls back to an empty text.
  for (const char* key : kKeys) out[key] = ReplyText(third, key);
  return out;
}

// A reply without a usable errcode counts as a failure, with "500". A numeric 0 becomes "0", so it
// still compares as success.
std::string ResultCode(const Json::Value& reply) { return ReplyText(reply, "errcode", "500"); }

// Results carry a UI action; the server may leave it to us: 0 on success, else 1.
std::string UiAction(const Json::Value& reply) {
  // Without a uiaction member, errcode 0 gives "0" and errcode 413 gives "1"; a usable value from
  // the server wins over both.
  return ReplyText(reply, "uiaction", ResultCode(reply) == "0" ? "0" : "1");
}

}  // namespace

std::string ReplyText(const Json::Value& reply, const char* key, const std::string& fallback) {
  // The object test must come first, as isMember may not be called on an array or a plain value.
  if (!reply.isObject() || !reply.isMember(key)) return fallback;
  const Json::Value& v = reply[key];
  if (v.isString()) return v.asString();
  if (v.isBool()) return v.asBool() ? "true" : "false";
  // Unsigned is tried first to cover values up to 18446744073709551615; negative ones such as -5
  // reach the signed test. A fraction such as 2.5 matches neither and gives the fallback.
  if (v.isUInt64()) return std::to_string(v.asUInt64());
  if (v.isInt64()) return std::to_string(v.asInt64());
  return fallback;
}

std::string LoginResult(const Json::Value& reply, const std::string& context) {
  Json::Value res(Json::objectValue);
  res["errcode"] = ResultCode(reply);
  res["description"] = ReplyText(reply, "description");
  for (const char* key :
       {"uid", "vqid", "passport", "mobile_mask", "email_mask", "credit", "userId", "url"})
    res[key] = ReplyText(reply, key);
  res["new_user"] = ReplyText(reply, "new_user", "0");
  res["uiaction"] = UiAction(reply);
  res["context"] = context;
  // These two members appear only if the server sent them, unlike the texts above, which are
  // present even when empty.
  if (reply.isMember("next_verify")) res["next_verify"] = NextVerifyEntries(reply["next_verify"]);
  if (reply.isMember("3rd")) res["3rd"] = ThirdPartyInfo(reply["3rd"]);
  return zemtools::CompactJson(Envelope("1", "login_res", std::move(res)));
}

std::string LoginFailure(const std::string& errcode, const std::string& description,
                         const std::string& context) {
  // Goes through LoginResult as a made-up reply, so a local failure has the same shape as a server
  // one, with uid, passport and the like empty.
  Json::Value reply(Json::objectValue);
  reply["errcode"] = errcode;
  reply["description"] = description;
  reply["uiaction"] = "1";
  return LoginResult(reply, context);
}

std::string SmsResult(const Json::Value& reply, const std::string& context) {
  Json::Value res(Json::objectValue);
  res["errcode"] = ResultCode(reply);
  res["description"] = ReplyText(reply, "description");
  res["uiaction"] = UiAction(reply);
  res["context"] = context;
  if (reply.isMember("next_verify")) res["next_verify"] = NextVerifyEntries(reply["next_verify"]);
  return zemtools::CompactJson(Envelope("2", "sendsms_res", std::move(res)));
}

std::string RegisterResult(const Json::Value& reply, const std::string& context) {
  Json::Value res(Json::objectValue);
  res["errcode"] = ResultCode(reply);
  res["description"] = ReplyText(reply, "description");
  res["uiaction"] = UiAction(reply);
  for (const char* key : {"uid", "vqid", "passport"}) res[key] = ReplyText(reply, key);
  res["context"] = context;
  return zemtools::CompactJson(Envelope("9", "register_res", std::move(res)));
}

std::string AnonymousResult(const Json::Value& reply, const std::string& context) {
  Json::Value res(Json::objectValue);
  res["errcode"] = ResultCode(reply);
  res["description"] = ReplyText(reply, "description");
  for (const char* key : {"uid", "vqid", "passport"}) res[key] = ReplyText(reply, key);
  res["uiaction"] = UiAction(reply);
  res["context"] = context;
  return zemtools::CompactJson(Envelope("5", "anonymous_res", std::move(res)));
}

std::string TimeoutNotice(const std::string& context, const std::string& detail,
                          const std::string& opCmd) {
  Json::Value res(Json::objectValue);
  res["context"] = context;
  res["description"] = "request timed out";
  res["detail"] = detail;
  res["uiaction"] = "1";
  // Names the unanswered command; the envelope's own op_cmd stays "6" for every time-out.
  res["op_cmd"] = opCmd;
  return zemtools::CompactJson(Envelope("6", "timeout", std::move(res)));
}

std::string KickOffNotice(const Json::Value& push) {
  Json::Value res(Json::objectValue);
  res["uid"] = ReplyText(push, "uid");
  // A push that gives no type is reported as type "1".
  res["type"] = ReplyText(push, "type", "1");
  res["richContext"] = ReplyText(push, "richContext");
  res["text"] = ReplyText(push, "text");
  res["title"] = ReplyText(push, "title");
  return zemtools::CompactJson(Envelope("102", "kickoff", std::move(res)));
}

}  // namespace zemsim
