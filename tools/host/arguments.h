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
  Millis,    // a non-negative integer up to 24 hours
  Object,    // a JSON object
};

using Form = std::vector<Arg>;

// The index of the form in `forms` that `args` fits, or -1 with `error` saying
// why none does ("expects 2 or 4 arguments, got 3", "argument 2 must be ...").
int MatchForm(const Json::Value& args, const std::vector<Form>& forms, std::string& error);

// Readers for arguments already checked by MatchForm.
ZemLogin::HostString HostTextArg(const Json::Value& v);
std::int32_t Int32Arg(const Json::Value& v);
std::uint64_t UInt64Arg(const Json::Value& v);

}  // namespace zemhost
