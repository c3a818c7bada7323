// Checking a command's JSON arguments against the forms it accepts, and reading them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "zemlogin/host_string.h"

namespace zemhost {

enum class Arg {
  HostText,  // a string, or null for an absent host string
  Text,      // a string (null not allowed)
  Bool,      // true or false
  Int32,     // an integer in the int32 range
  UInt64,    // a non-negative integer up to 2^64-1
  Uid,       // as UInt64, or its decimal text, as events print uids ("10001")
  Millis,    // a non-negative integer up to 24 hours
  Object,    // a JSON object
};

// One argument: its kind and the name a person reads in usage and errors.
struct Param {
  Arg kind;
  const char* name;
};
using Form = std::vector<Param>;

// What a value of `kind` must be, in words ("a string or null").
const char* Describe(Arg kind);

// The argument names of a command's forms: "user pwd [userAction extJson]"
// when each form extends the one before, else the forms joined by " | ".
std::string Usage(const std::vector<Form>& forms);

// The index of the form in `forms` that `args` fits, or -1 with `error` saying
// why none does: "SendMobileLoginReq mobile smsCode authCode: got 1 argument",
// "argument 2 (pwd) must be a string or null, got 5". Errors about the count
// start with the command name and its usage; the caller adds the name to the
// others.
int MatchForm(const std::string& command, const Json::Value& args, const std::vector<Form>& forms,
              std::string& error);

// Readers for arguments already checked by MatchForm.
ZemLogin::HostString HostTextArg(const Json::Value& v);
std::int32_t Int32Arg(const Json::Value& v);
std::uint64_t UInt64Arg(const Json::Value& v);

}  // namespace zemhost
