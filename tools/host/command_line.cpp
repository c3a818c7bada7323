// Splitting a command line into its name and JSON arguments.
#include "host/command_line.h"

#include <vector>

#include "common/json_line.h"
#include "host/json_literal.h"

namespace zemhost {
namespace {

// Turns one line of text into a command name and a JSON array of arguments. ParseCommandLine skips
// blank and '#' lines, checks the name, replaces ${name} variables, cuts the rest into pieces and
// then checks and parses each piece. The first failing step ends the work with an error that gives
// a position where it can. `out` is filled along the way, so it is complete only when the result
// is LineKind::Command.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Where something starts, for a person counting from 1 along the line.
std::string Column(std::size_t offset) { return "column " + std::to_string(offset + 1); }

// Replaces ${name}; false (with `error`) for an unknown or unterminated name.
bool Substitute(const std::string& text, std::size_t base,
                const std::map<std::string, std::string>& variables, std::string& out,
                std::string& error) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      const auto end = text.find('}', i + 2);
      if (end == std::string::npos) {
        // `i` counts in the text before replacement, so this column matches the line as typed.
        error = "${ at " + Column(base + i) + " is not closed with }";
        return false;
      }
      const std::string name = text.substr(i + 2, end - i - 2);
      const auto found = variables.find(name);
      if (found == variables.end()) {
        error = "no variable ${" + zemtools::Excerpt(zemtools::SafeUtf8(name)) +
                "} (Capture stores one)";
        return false;
      }
      // The value is escaped as a JSON string and loses its outer quotes, so it can stand inside a
      // quoted argument: a"b is inserted as a\"b. Outside quotes it is read as bare JSON, so 42
      // becomes a number.
      const std::string quoted = zemtools::JsonQuote(found->second);
      out += quoted.substr(1, quoted.size() - 2);
      // Moves to the '}', which the loop then steps over. The inserted value is not scanned again,
      // so a ${...} inside it stays as text.
      i = end;
      continue;
    }
    out += text[i];
  }
  return true;
}

// Cuts the argument text into one piece per JSON literal, by quotes and
// brackets only; the pieces are parsed strictly afterwards.
struct Piece {
  std::string text;
  std::size_t offset;  // in the argument text
};

// Commas between arguments are optional: "a" 5 and "a", 5 both give two pieces. `base` is the
// offset of `text` in the line and serves only the column numbers.
bool SplitArguments(const std::string& text, std::size_t base, std::vector<Piece>& pieces,
                    std::string& error) {
  size_t i = 0;
  bool needValue = false;  // after a comma
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    if (text[i] == ',') {
      // An empty list catches a leading comma, and needValue catches two commas in a row.
      if (pieces.empty() || needValue) {
        error = "an argument is missing before the ',' at " + Column(base + i);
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
      // A backslash skips two characters, so one at the very end carries `i` past the size; hence
      // >= and not ==.
      if (i >= text.size()) {
        error = "argument " + std::to_string(pieces.size() + 1) + " (" + Column(base + start) +
                "): the string is not closed with a double quote";
        return false;
      }
      ++i;
    } else if (text[i] == '{' || text[i] == '[') {
      // Both bracket kinds share one counter, so {] passes as balanced here and is left to the
      // grammar check. Brackets inside strings are not counted.
      int depth = 0;
      bool inString = false;
      for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
          if (c == '\\')
            ++i;
          else if (c == '"')
            inString = false;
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
      // A string left open inside the brackets ends up here too, because it hides the closing
      // bracket.
      if (depth != 0) {
        error = "argument " + std::to_string(pieces.size() + 1) + " (" + Column(base + start) +
                "): a bracket is not closed";
        return false;
      }
    } else {
      // Takes at least one character, since the branches above have dealt with each character that
      // stops it; a stray ']' becomes a piece of its own. So the outer loop always advances and no
      // piece is empty.
      while (i < text.size() && !IsBlank(text[i]) && text[i] != ',' && text[i] != '"' &&
             text[i] != '{' && text[i] != '[')
        ++i;
    }
    pieces.push_back(Piece{text.substr(start, i - start), start});
    needValue = false;
  }
  if (needValue) {
    error = "an argument is missing after the last ','";
    return false;
  }
  return true;
}

}  // namespace

LineKind ParseCommandLine(const std::string& line,
                          const std::map<std::string, std::string>& variables, CommandLine& out,
                          std::string& error) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size() || line[start] == '#') return LineKind::Skip;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  out.name = line.substr(start, end - start);
  out.args = Json::Value(Json::arrayValue);
  for (char c : out.name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      error = "the line must start with a command name (letters, digits, '_'), not " +
              zemtools::Excerpt(zemtools::SafeUtf8(out.name), 24) + "; try help";
      return LineKind::Error;
    }
  }

  std::string argumentText;
  std::string why;
  if (!Substitute(line.substr(end), end, variables, argumentText, why)) {
    error = out.name + ": " + why;
    return LineKind::Error;
  }
  std::vector<Piece> pieces;
  // Columns count in the line as it reads after ${...} substitution.
  const std::size_t base = end;
  if (!SplitArguments(argumentText, base, pieces, why)) {
    error = out.name + ": " + why;
    return LineKind::Error;
  }
  for (size_t n = 0; n < pieces.size(); ++n) {
    const Piece& piece = pieces[n];
    std::size_t at = 0;
    const std::string where =
        "argument " + std::to_string(n + 1) + " (" + Column(base + piece.offset);
    if (!CheckJsonLiteral(piece.text, at, why)) {
      error = out.name + ": " + where +
              (at > 0 ? ", at " + Column(base + piece.offset + at) : std::string()) +
              // A word's own message already says it is not a JSON value.
              (why.find(" is not a JSON value") != std::string::npos ? "): "
                                                                     : ") is not a JSON value: ") +
              why;
      return LineKind::Error;
    }
    // Strict JsonCpp wants an array or object at the root; the grammar is
    // already checked, so what it can still refuse is a repeated member name.
    Json::Value wrapped;
    if (!zemtools::ParseStrictJson("[" + piece.text + "]", wrapped, &why) || wrapped.size() != 1) {
      error =
          out.name + ": " + where + ") is not a JSON value: " +
          (why.find("uplicate") != std::string::npos ? "an object has the same member name twice"
           : piece.text[0] == '-' || (piece.text[0] >= '0' && piece.text[0] <= '9')
               ? "the number is out of range"
               : "JSON does not accept it");
      return LineKind::Error;
    }
    out.args.append(wrapped[0]);
  }
  return LineKind::Command;
}

}  // namespace zemhost
