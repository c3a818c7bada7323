// The JSON notifications the simulated SDK hands to the bridge, in the bridge's
// envelope: "op_cmd" and "json_ver" as decimal strings and one payload object.
#pragma once

#include <string>

#include <json/value.h>

namespace zemsim {

// Reads member `key` of a server reply as text: strings as they are, integers
// in decimal, booleans as "true"/"false", anything else (or a missing member)
// as `fallback`.
std::string ReplyText(const Json::Value& reply, const char* key, const std::string& fallback = "");

// The login result ("op_cmd" "1", "login_res") for a reply of the server's login
// commands. `context` is the login-type tag the request carried. Missing members
// become empty texts; "next_verify" entries and the "3rd" object are rebuilt in
// the notification's own shapes whatever the server sent.
std::string LoginResult(const Json::Value& reply, const std::string& context);
// A login failure built by the SDK itself (no server reply to go on).
std::string LoginFailure(const std::string& errcode, const std::string& description,
                         const std::string& context);

// "op_cmd" "2", "sendsms_res".
std::string SmsResult(const Json::Value& reply, const std::string& context);
// "op_cmd" "9", "register_res".
std::string RegisterResult(const Json::Value& reply, const std::string& context);
// "op_cmd" "5", "anonymous_res".
std::string AnonymousResult(const Json::Value& reply, const std::string& context);
// "op_cmd" "6", "timeout": `opCmd` names the command of the request that got no reply.
std::string TimeoutNotice(const std::string& context, const std::string& detail,
                          const std::string& opCmd);
// "op_cmd" "102", "kickoff", from the server's push.
std::string KickOffNotice(const Json::Value& push);

}  // namespace zemsim
