// A JSON grammar check with messages of our own.
#include "host/json_literal.h"

#include <vector>

#include "common/json_line.h"

namespace zemhost {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A cursor, i_, moves forward over the text. Each parsing step leaves it just past what it
// accepted, or returns false through Fail, and callers pass that false straight up, so the first
// error is the one reported. An object serves for one Run, since the cursor is not reset.
class Checker {
 public:
  explicit Checker(std::string_view text) : t_(text) {}

  bool Run(std::size_t& offset, std::string& why) {
    const bool ok = Document();
    offset = ok ? 0 : at_;
    why = why_;
    return ok;
  }

 private:
  // Returns false so that a caller can write `return Fail(...)`. The position is kept apart from
  // the cursor because it may lie earlier: an unclosed string is reported at its opening quote.
  bool Fail(std::size_t at, std::string why) {
    at_ = at;
    why_ = std::move(why);
    return false;
  }
  bool End() const { return i_ >= t_.size(); }
  void Blanks() {
    while (!End() && IsBlank(t_[i_])) ++i_;
  }
  std::string Here() const {
    if (End()) return "the end";
    const auto c = static_cast<unsigned char>(t_[i_]);
    // Bytes outside printable ASCII are shown in hex, since one byte cut from a UTF-8 sequence
    // would not be valid text. For 0xC3 the high half gives 'c' and the low half '3'.
    if (c < 0x20 || c >= 0x7F)
      return "a byte 0x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 0xF];
    return std::string("'") + t_[i_] + "'";
  }

  // Expects the cursor on the opening quote and leaves it after the closing one.
  bool String() {
    const std::size_t start = i_++;
    while (!End()) {
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) {
        static const char kHex[] = "0123456789abcdef";
        return Fail(i_, std::string("a control character in a string (write it as \\u00") +
                            kHex[c >> 4] + kHex[c & 0xF] + ")");
      }
      if (c != '\\') {
        ++i_;
        continue;
      }
      // A backslash as the last byte has nothing to escape, so it ends the loop and counts as an
      // unclosed string.
      if (i_ + 1 >= t_.size()) break;
      const char e = t_[i_ + 1];
      if (e == 'u') {
        for (std::size_t k = 2; k < 6; ++k)
          if (i_ + k >= t_.size() || !IsHex(t_[i_ + k]))
            return Fail(i_, "\\u must be followed by four hex digits");
        // Six bytes are the backslash, the 'u' and the four digits just checked.
        i_ += 6;
        continue;
      }
      if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos)
        return Fail(i_,
                    std::string("\\") + zemtools::SafeUtf8(std::string(1, e)) +
                        " is not an escape JSON knows (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
      i_ += 2;
    }
    return Fail(start, "the string is not closed with a double quote");
  }

  bool Number() {
    const std::size_t start = i_;
    if (t_[i_] == '-') ++i_;
    // Document calls this for '-' or a digit, so the message can arise only after a minus sign.
    if (End() || !IsDigit(t_[i_])) return Fail(i_, "a digit must follow '-'");
    // "0", "-0" and "0.5" pass, while "012" is refused at its first character.
    if (t_[i_] == '0' && i_ + 1 < t_.size() && IsDigit(t_[i_ + 1]))
      return Fail(start, "a number may not start with 0 followed by more digits");
    while (!End() && IsDigit(t_[i_])) ++i_;
    if (!End() && t_[i_] == '.') {
      ++i_;
      if (End() || !IsDigit(t_[i_])) return Fail(i_, "a digit must follow the decimal point");
      while (!End() && IsDigit(t_[i_])) ++i_;
    }
    if (!End() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (!End() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (End() || !IsDigit(t_[i_])) return Fail(i_, "a digit must follow the exponent's 'e'");
      while (!End() && IsDigit(t_[i_])) ++i_;
    }
    return true;
  }

  bool Word() {
    const std::size_t start = i_;
    // Reads up to a blank or a structural character, so that the message can quote the whole word.
    // An empty word means that such a character stands where a value should: in "[1,]" it is the
    // ']'.
    while (!End() && !IsBlank(t_[i_]) &&
           std::string_view(",:[]{}\"").find(t_[i_]) == std::string_view::npos)
      ++i_;
    const std::string_view word = t_.substr(start, i_ - start);
    if (word == "true" || word == "false" || word == "null") return true;
    if (word.empty()) {
      i_ = start;
      return Fail(start, Here() + " cannot start a JSON value");
    }
    return Fail(start, zemtools::Excerpt(zemtools::SafeUtf8(word)) +
                           " is not a JSON value (a string needs double quotes)");
  }

  // One value; containers are walked with an explicit stack.
  bool Document() {
    std::vector<char> open;  // '{' or '['
    // True while a value must come next, false once one has ended and a comma, a closing bracket
    // or the end may follow. In {"a":[1]} the name is read right after '{', the 1 clears the flag,
    // and ']' and '}' then empty the stack.
    bool wantValue = true;
    while (true) {
      Blanks();
      if (wantValue) {
        if (End()) return Fail(i_, "a value is missing at the end");
        const char c = t_[i_];
        if (c == '{' || c == '[') {
          // Tested before the push, so exactly kMaxLiteralDepth open containers are allowed and
          // one more is refused.
          if (static_cast<int>(open.size()) >= kMaxLiteralDepth)
            return Fail(i_, "nested deeper than " + std::to_string(kMaxLiteralDepth) + " levels");
          open.push_back(c);
          ++i_;
          Blanks();
          const char close = c == '{' ? '}' : ']';
          // An empty container is a finished value. Without this step the loop would go on to want
          // a value and refuse the closing bracket.
          if (!End() && t_[i_] == close) {
            ++i_;
            open.pop_back();
            wantValue = false;
            continue;
          }
          if (c == '{' && !Member()) return false;
          continue;  // still wants a value
        }
        if (c == '"' ? !String() : (c == '-' || IsDigit(c)) ? !Number() : !Word()) return false;
        wantValue = false;
        continue;
      }
      // With nothing open the single top-level value is complete, and only blanks may follow it.
      if (open.empty()) {
        if (!End())
          return Fail(i_, "more than one value (" + Here() + " after the end of the first)");
        return true;
      }
      const char close = open.back() == '{' ? '}' : ']';
      if (End()) return Fail(i_, std::string("'") + close + "' is missing at the end");
      // The closed container is itself a finished value of the one around it, so wantValue stays
      // false.
      if (t_[i_] == close) {
        ++i_;
        open.pop_back();
        continue;
      }
      if (t_[i_] != ',')
        return Fail(i_, std::string("expected ',' or '") + close + "', found " + Here());
      ++i_;
      // In an object the next name must come before the next value. This also refuses {"a":1,},
      // where '}' stands in place of the name.
      if (open.back() == '{') {
        Blanks();
        if (!Member()) return false;
      }
      wantValue = true;
    }
  }

  // `"name" :` of an object member.
  bool Member() {
    if (End() || t_[i_] != '"')
      return Fail(i_, "expected a member name in double quotes, found " + Here());
    if (!String()) return false;
    Blanks();
    if (End() || t_[i_] != ':')
      return Fail(i_, "expected ':' after the member name, found " + Here());
    ++i_;
    return true;
  }

  // A view only: the text must stay alive while the Checker is in use.
  std::string_view t_;
  std::size_t i_ = 0;
  std::size_t at_ = 0;
  std::string why_;
};

}  // namespace

// On failure `offset` is a byte index into `text`; on success it is 0 and `why` is empty.
bool CheckJsonLiteral(std::string_view text, std::size_t& offset, std::string& why) {
  return Checker(text).Run(offset, why);
}

}  // namespace zemhost
