// Argument forms of the host's commands.
#include "host/arguments.h"

#include <string>

#include "common/json_line.h"
#include "common/utf16.h"

namespace zemhost {
namespace {

// Checks a command's JSON arguments against its accepted forms and converts them. MatchForm picks
// a form by argument count, tests each value with Fits and builds its errors from Describe or
// Usage. The readers at the end convert without checking, so they may run only after MatchForm has
// accepted the arguments.
bool IsInteger(const Json::Value& v) {
  return v.type() == Json::intValue || v.type() == Json::uintValue;
}

// "0" to "18446744073709551615": digits only, no sign, no blanks.
bool IsDecimalUInt64(const std::string& text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return text.size() < 20 || text <= "18446744073709551615";
}

bool Fits(Arg kind, const Json::Value& v) {
  switch (kind) {
    case Arg::HostText:
      return v.isString() || v.isNull();
    case Arg::Text:
      return v.isString();
    case Arg::Bool:
      return v.isBool();
    case Arg::Int32:
      return IsInteger(v) && v.isInt();
    case Arg::UInt64:
      return IsInteger(v) && v.isUInt64();
    case Arg::Uid:
      return (IsInteger(v) && v.isUInt64()) || (v.isString() && IsDecimalUInt64(v.asString()));
    case Arg::Millis:
      return IsInteger(v) && v.isUInt64() && v.asUInt64() <= 24ull * 3600 * 1000;
    case Arg::Object:
      return v.isObject();
  }
  return false;
}

// True only for a strictly longer form that starts with the same names in the same order; the
// kinds are not compared.
bool Extends(const Form& longer, const Form& shorter) {
  if (longer.size() <= shorter.size()) return false;
  for (size_t i = 0; i < shorter.size(); ++i)
    if (std::string(longer[i].name) != shorter[i].name) return false;
  return true;
}

// Covers the half-open range from `from` up to, but not including, `to`.
std::string Names(const Form& form, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (!out.empty()) out += ' ';
    out += form[i].name;
  }
  return out;
}

}  // namespace

const char* Describe(Arg kind) {
  switch (kind) {
    case Arg::HostText:
      return "a string or null";
    case Arg::Text:
      return "a string";
    case Arg::Bool:
      return "true or false";
    case Arg::Int32:
      return "an integer in the int32 range";
    case Arg::UInt64:
      return "an integer from 0 to 18446744073709551615";
    case Arg::Uid:
      return "an integer from 0 to 18446744073709551615, or its decimal text";
    case Arg::Millis:
      return "a number of milliseconds (0 to 86400000)";
    case Arg::Object:
      return "a JSON object";
  }
  return "?";
}

std::string Usage(const std::vector<Form>& forms) {
  if (forms.empty()) return "";
  // A single form counts as nested, since there is no pair to disprove it.
  bool nested = true;
  for (size_t f = 1; f < forms.size(); ++f) nested = nested && Extends(forms[f], forms[f - 1]);
  if (nested) {
    std::string out = Names(forms[0], 0, forms[0].size());
    // Closing brackets are collected and added last, so the forms "a", "a b" and "a b c" give "a
    // [b [c]]".
    std::string closing;
    for (size_t f = 1; f < forms.size(); ++f) {
      out += out.empty() ? "[" : " [";
      out += Names(forms[f], forms[f - 1].size(), forms[f].size());
      closing += ']';
    }
    return out + closing;
  }
  std::string out;
  for (size_t f = 0; f < forms.size(); ++f) {
    if (f > 0) out += " | ";
    out += forms[f].empty() ? "(no arguments)" : Names(forms[f], 0, forms[f].size());
  }
  return out;
}

int MatchForm(const std::string& command, const Json::Value& args, const std::vector<Form>& forms,
              std::string& error) {
  for (size_t f = 0; f < forms.size(); ++f) {
    // Count alone selects the form: the first one of the right length decides, and a misfit in it
    // ends the search. Forms of one command therefore need different lengths.
    if (forms[f].size() != args.size()) continue;
    for (Json::ArrayIndex i = 0; i < args.size(); ++i) {
      if (!Fits(forms[f][i].kind, args[i])) {
        error = "argument " + std::to_string(i + 1) + " (" + forms[f][i].name + ") must be " +
                Describe(forms[f][i].kind) + ", got " +
                zemtools::Excerpt(zemtools::CompactJson(args[i]));
        return -1;
      }
    }
    return static_cast<int>(f);
  }
  const std::string usage = Usage(forms);
  const auto n = args.size();
  // Usage is empty for no forms and for a single form without parameters; both read "takes no
  // arguments".
  error = command + (usage.empty() ? " takes no arguments" : " " + usage) + ": got " +
          std::to_string(n) + " argument" + (n == 1 ? "" : "s");
  return -1;
}

// Null becomes an absent string, which stays distinct from the empty string that "" gives.
ZemLogin::HostString HostTextArg(const Json::Value& v) {
  if (v.isNull()) return std::nullopt;
  return zemtools::Utf8ToUtf16(v.asString());
}

std::int32_t Int32Arg(const Json::Value& v) { return v.asInt(); }

std::uint64_t UInt64Arg(const Json::Value& v) {
  return v.isString() ? std::stoull(v.asString()) : v.asUInt64();
}

}  // namespace zemhost
