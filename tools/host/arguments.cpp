// Argument forms of the host's commands.
#include "host/arguments.h"

#include <limits>

#include "common/utf16.h"

namespace zemhost {
namespace {

bool IsInteger(const Json::Value& v) { return v.type() == Json::intValue || v.type() == Json::uintValue; }

bool Fits(Arg kind, const Json::Value& v) {
  switch (kind) {
    case Arg::HostText: return v.isString() || v.isNull();
    case Arg::Text: return v.isString();
    case Arg::Bool: return v.isBool();
    case Arg::Int32: return IsInteger(v) && v.isInt();
    case Arg::UInt64: return IsInteger(v) && v.isUInt64();
    case Arg::Millis: return IsInteger(v) && v.isUInt64() && v.asUInt64() <= 24ull * 3600 * 1000;
    case Arg::Object: return v.isObject();
  }
  return false;
}

const char* Describe(Arg kind) {
  switch (kind) {
    case Arg::HostText: return "a string or null";
    case Arg::Text: return "a string";
    case Arg::Bool: return "true or false";
    case Arg::Int32: return "an integer in the int32 range";
    case Arg::UInt64: return "an integer from 0 to 18446744073709551615";
    case Arg::Millis: return "a number of milliseconds (0 to 86400000)";
    case Arg::Object: return "a JSON object";
  }
  return "?";
}

}  // namespace

int MatchForm(const Json::Value& args, const std::vector<Form>& forms, std::string& error) {
  std::string counts;
  for (size_t f = 0; f < forms.size(); ++f) {
    if (forms[f].size() != args.size()) continue;
    for (Json::ArrayIndex i = 0; i < args.size(); ++i) {
      if (!Fits(forms[f][i], args[i])) {
        error = "argument " + std::to_string(i + 1) + " must be " + Describe(forms[f][i]);
        return -1;
      }
    }
    return static_cast<int>(f);
  }
  for (size_t f = 0; f < forms.size(); ++f) {
    if (f > 0) counts += f + 1 == forms.size() ? " or " : ", ";
    counts += std::to_string(forms[f].size());
  }
  error = "expects " + counts + " argument" + (forms.size() == 1 && forms[0].size() == 1 ? "" : "s") +
          ", got " + std::to_string(args.size());
  return -1;
}

ZemLogin::HostString HostTextArg(const Json::Value& v) {
  if (v.isNull()) return std::nullopt;
  return zemtools::Utf8ToUtf16(v.asString());
}

std::int32_t Int32Arg(const Json::Value& v) { return v.asInt(); }

std::uint64_t UInt64Arg(const Json::Value& v) { return v.asUInt64(); }

}  // namespace zemhost
