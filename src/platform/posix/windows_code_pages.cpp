// What Windows' code pages 1252 and 936 convert where iconv's CP1252 and GBK
// find no character: the five C1 controls 1252 leaves unassigned, which Windows
// passes through as their own bytes, and the user-defined areas of 936 with the
// single byte FF. Read from Windows' own conversion (WideCharToMultiByte and
// MultiByteToWideChar under Wine, code page by code page).
#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/posix/posix_support.h"

namespace ZemLogin::platform::posix {
namespace {

// U+0081, U+008D, U+008F, U+0090 and U+009D are bytes 81, 8D, 8F, 90 and 9D.
bool IsCp1252Passthrough(unsigned value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

std::size_t EncodeCp1252(char16_t unit, char* out) {
  if (!IsCp1252Passthrough(unit)) return 0;
  out[0] = static_cast<char>(unit);
  return 1;
}

std::size_t DecodeCp1252(std::string_view bytes, char16_t& unit) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (!IsCp1252Passthrough(byte)) return 0;
  unit = byte;
  return 1;
}

// Code page 936's user-defined characters U+E000 to U+E864: runs of consecutive
// code points on one lead byte and consecutive trail bytes, in code point order.
struct Run {
  char16_t first;
  unsigned char lead, firstTrail, lastTrail;
};
constexpr Run kCp936Runs[] = {
    {0xE000, 0xAA, 0xA1, 0xFE}, {0xE05E, 0xAB, 0xA1, 0xFE}, {0xE0BC, 0xAC, 0xA1, 0xFE},
    {0xE11A, 0xAD, 0xA1, 0xFE}, {0xE178, 0xAE, 0xA1, 0xFE}, {0xE1D6, 0xAF, 0xA1, 0xFE},
    {0xE234, 0xF8, 0xA1, 0xFE}, {0xE292, 0xF9, 0xA1, 0xFE}, {0xE2F0, 0xFA, 0xA1, 0xFE},
    {0xE34E, 0xFB, 0xA1, 0xFE}, {0xE3AC, 0xFC, 0xA1, 0xFE}, {0xE40A, 0xFD, 0xA1, 0xFE},
    {0xE468, 0xFE, 0xA1, 0xFE}, {0xE4C6, 0xA1, 0x40, 0x7E}, {0xE505, 0xA1, 0x80, 0xA0},
    {0xE526, 0xA2, 0x40, 0x7E}, {0xE565, 0xA2, 0x80, 0xA0}, {0xE586, 0xA3, 0x40, 0x7E},
    {0xE5C5, 0xA3, 0x80, 0xA0}, {0xE5E6, 0xA4, 0x40, 0x7E}, {0xE625, 0xA4, 0x80, 0xA0},
    {0xE646, 0xA5, 0x40, 0x7E}, {0xE685, 0xA5, 0x80, 0xA0}, {0xE6A6, 0xA6, 0x40, 0x7E},
    {0xE6E5, 0xA6, 0x80, 0xA0}, {0xE706, 0xA7, 0x40, 0x7E}, {0xE745, 0xA7, 0x80, 0xA0},
    {0xE766, 0xA2, 0xAB, 0xB0}, {0xE76C, 0xA2, 0xE3, 0xE4}, {0xE76E, 0xA2, 0xEF, 0xF0},
    {0xE770, 0xA2, 0xFD, 0xFE}, {0xE772, 0xA4, 0xF4, 0xFE}, {0xE77D, 0xA5, 0xF7, 0xFE},
    {0xE785, 0xA6, 0xB9, 0xC0}, {0xE78D, 0xA6, 0xD9, 0xDF}, {0xE794, 0xA6, 0xEC, 0xED},
    {0xE796, 0xA6, 0xF3, 0xF3}, {0xE797, 0xA6, 0xF6, 0xFE}, {0xE7A0, 0xA7, 0xC2, 0xD0},
    {0xE7AF, 0xA7, 0xF2, 0xFE}, {0xE7BC, 0xA8, 0x96, 0xA0}, {0xE7C7, 0xA8, 0xBC, 0xBC},
    {0xE7C8, 0xA8, 0xBF, 0xBF}, {0xE7C9, 0xA8, 0xC1, 0xC4}, {0xE7CD, 0xA8, 0xEA, 0xFE},
    {0xE7E2, 0xA9, 0x58, 0x58}, {0xE7E3, 0xA9, 0x5B, 0x5B}, {0xE7E4, 0xA9, 0x5D, 0x5F},
    {0xE7E7, 0xA9, 0x89, 0x95}, {0xE7F4, 0xA9, 0x97, 0xA3}, {0xE801, 0xA9, 0xF0, 0xFE},
    {0xE810, 0xD7, 0xFA, 0xFE}, {0xE815, 0xFE, 0x50, 0x7E}, {0xE844, 0xFE, 0x80, 0xA0},
};
constexpr char16_t kCp936LastUserDefined = 0xE864;
constexpr char16_t kCp936ByteFF = 0xF8F5;  // the single byte FF

std::size_t EncodeCp936(char16_t unit, char* out) {
  if (unit == kCp936ByteFF) {
    out[0] = '\xFF';
    return 1;
  }
  if (unit < kCp936Runs[0].first || unit > kCp936LastUserDefined) return 0;
  const Run* run =
      std::prev(std::upper_bound(std::begin(kCp936Runs), std::end(kCp936Runs), unit,
                                 [](char16_t u, const Run& r) { return u < r.first; }));
  out[0] = static_cast<char>(run->lead);
  out[1] = static_cast<char>(run->firstTrail + (unit - run->first));
  return 2;
}

std::size_t DecodeCp936(std::string_view bytes, char16_t& unit) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead == 0xFF) {
    unit = kCp936ByteFF;
    return 1;
  }
  if (bytes.size() < 2) return 0;
  const auto trail = static_cast<unsigned char>(bytes[1]);
  for (const Run& run : kCp936Runs) {
    if (run.lead == lead && trail >= run.firstTrail && trail <= run.lastTrail) {
      unit = static_cast<char16_t>(run.first + (trail - run.firstTrail));
      return 2;
    }
  }
  return 0;
}

constexpr CodePageAdditions kCp1252Additions{EncodeCp1252, DecodeCp1252};
constexpr CodePageAdditions kCp936Additions{EncodeCp936, DecodeCp936};

std::string Folded(const std::string& codeset) {
  std::string folded;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return folded;
}

}  // namespace

const CodePageAdditions* WindowsAdditionsFor(const std::string& codeset) {
  const std::string name = Folded(codeset);
  if (name == "CP1252" || name == "WINDOWS1252") return &kCp1252Additions;
  if (name == "GBK" || name == "CP936" || name == "WINDOWS936") return &kCp936Additions;
  return nullptr;
}

}  // namespace ZemLogin::platform::posix
