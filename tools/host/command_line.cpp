// Splitting a command line into its name and JSON arguments.
#include "host/command_line.h"

#include <regex>
#include <vector>

#include "common/json_line.h"

namespace zemhost {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Replaces ${name}; false (with `error`) for an unknown or unterminated name.
bool Substitute(const std::string& text, const std::map<std::string, std::string>& variables,
                std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      const auto end = text.find('}', i + 2);
      if (end == std::string::npos) {
        error = "unterminated ${ in arguments";
        return false;
      }
      const std::string name = text.substr(i + 2, end - i - 2);
      const auto found = variables.find(name);
      if (found == variables.end()) {
        error = "unknown variable ${" + name + "}";
        return false;
      }
      const std::string quoted = zemtools::JsonQuote(found->second);
      out += quoted.substr(1, quoted.size() - 2);
      i = end;
      continue;
    }
    out += text[i];
  }
  return true;
}

// Cuts the argument text into one piece per JSON literal, by quotes and
// brackets only; the pieces are parsed strictly afterwards.
bool SplitArguments(const std::string& text, std::vector<std::string>& pieces, std::string& error) {
  size_t i = 0;
  bool needValue = false;  // after a comma
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    if (text[i] == ',') {
      if (pieces.empty() || needValue) {
        error = "empty argument before ','";
        return false;
      }
      needValue = true;
      ++i;
      continue;
    }
    const size_t start = i;
    if (text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      if (i >= text.size()) {
        error = "unterminated string in argument " + std::to_string(pieces.size() + 1);
        return false;
      }
      ++i;
    } else if (text[i] == '{' || text[i] == '[') {
      int depth = 0;
      bool inString = false;
      for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
          if (c == '\\') ++i;
          else if (c == '"') inString = false;
        } else if (c == '"') {
          inString = true;
        } else if (c == '{' || c == '[') {
          ++depth;
        } else if (c == '}' || c == ']') {
          if (--depth == 0) {
            ++i;
            break;
          }
        }
      }
      if (depth != 0) {
        error = "unbalanced brackets in argument " + std::to_string(pieces.size() + 1);
        return false;
      }
    } else {
      while (i < text.size() && !IsBlank(text[i]) && text[i] != ',' && text[i] != '"' &&
             text[i] != '{' && text[i] != '[')
        ++i;
    }
    pieces.push_back(text.substr(start, i - start));
    needValue = false;
  }
  if (needValue) {
    error = "empty argument after ','";
    return false;
  }
  return true;
}

// JsonCpp prefixes its messages with a position in the wrapped text; the
// message itself is what helps.
std::string Reason(const std::string& jsonError) {
  const auto at = jsonError.find("  ");
  std::string reason = at == std::string::npos ? jsonError : jsonError.substr(at + 2);
  while (!reason.empty() && IsBlank(reason.back())) reason.pop_back();
  return reason;
}

}  // namespace

LineKind ParseCommandLine(const std::string& line, const std::map<std::string, std::string>& variables,
                          CommandLine& out, std::string& error) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size() || line[start] == '#') return LineKind::Skip;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  out.name = line.substr(start, end - start);
  out.args = Json::Value(Json::arrayValue);
  for (char c : out.name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      error = "not a command name: the line must start with one (letters, digits, '_')";
      return LineKind::Error;
    }
  }

  std::string argumentText;
  std::string why;
  if (!Substitute(line.substr(end), variables, argumentText, why)) {
    error = out.name + ": " + why;
    return LineKind::Error;
  }
  std::vector<std::string> pieces;
  if (!SplitArguments(argumentText, pieces, why)) {
    error = out.name + ": " + why;
    return LineKind::Error;
  }
  static const std::regex kBareLiteral(R"(true|false|null|-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
  for (size_t n = 0; n < pieces.size(); ++n) {
    const char first = pieces[n][0];
    // JsonCpp lets some non-JSON numbers through (01); bare words are held to
    // the JSON grammar here.
    if (first != '"' && first != '{' && first != '[' && !std::regex_match(pieces[n], kBareLiteral)) {
      error = out.name + ": argument " + std::to_string(n + 1) + " is not a JSON literal (" + pieces[n].substr(0, 40) +
              ")";
      return LineKind::Error;
    }
    // Strict JsonCpp wants an array or object at the root; the wrapper also
    // makes sure a piece is exactly one value.
    Json::Value wrapped;
    if (!zemtools::ParseStrictJson("[" + pieces[n] + "]", wrapped, &why) || wrapped.size() != 1) {
      error = out.name + ": argument " + std::to_string(n + 1) + " is not a JSON literal (" +
              (wrapped.size() > 1 ? std::string("more than one value") : Reason(why)) + ")";
      return LineKind::Error;
    }
    out.args.append(wrapped[0]);
  }
  return LineKind::Command;
}

}  // namespace zemhost
