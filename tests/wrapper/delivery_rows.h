// The delivery rows of tests/deliveries/deliveries.txt, read as the file's
// header describes them: what is delivered on which channel, and the events
// the host hears of it.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_codeset.h"

namespace ZemLogin::testing {

struct DeliveryRow {
  std::string name;
  std::string channel = "notification";
  std::optional<std::string> data;  // absent: a null pointer
  bool ansi = false;                // the text is to be put in the ANSI code page first
  std::int32_t number = 0;
  std::uint64_t id = 0;
  std::vector<std::string> heard;
  std::vector<std::string> otherwise;
  std::optional<std::string> lacks;
  std::string fault;  // why the file could not be read, on the one row it then gives
};

// googletest prints a row by its name.
inline std::ostream& operator<<(std::ostream& out, const DeliveryRow& row) {
  return out << row.name;
}

// The rows in the file's order; one row with a fault when it cannot be read.
inline std::vector<DeliveryRow> ReadDeliveryRows(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<DeliveryRow> rows;
  std::string line;
  int number = 0;
  auto fault = [&](const std::string& what) {
    DeliveryRow row;
    row.name = "unreadable";
    row.fault = path + ":" + std::to_string(number) + ": " + what;
    return std::vector<DeliveryRow>{row};
  };
  if (!file) return fault("cannot be opened");
  while (std::getline(file, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "case") {
      rows.emplace_back().name = value;
      continue;
    }
    if (rows.empty()) return fault("a line before the first case");
    DeliveryRow& row = rows.back();
    if (key == "channel") {
      row.channel = value;
    } else if (key == "data" || key == "ansi") {
      row.data = value;
      row.ansi = key == "ansi";
    } else if (key == "number") {
      row.number = static_cast<std::int32_t>(std::stol(value));
    } else if (key == "id") {
      row.id = std::stoull(value);
    } else if (key == "heard") {
      row.heard.push_back(value);
    } else if (key == "otherwise") {
      row.otherwise.push_back(value);
    } else if (key == "lacks") {
      row.lacks = value;
    } else {
      return fault("'" + key + "' is not a key of a delivery row");
    }
  }
  if (rows.empty()) return fault("no rows");
  return rows;
}

// `text` matches `pattern`, where '*' in the pattern stands for any run of characters.
inline bool LineMatches(const char* text, const char* pattern) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') {
    for (;; ++text) {
      if (LineMatches(text, pattern + 1)) return true;
      if (*text == '\0') return false;
    }
  }
  return *text == *pattern && LineMatches(text + 1, pattern + 1);
}

// Whether the ANSI code page holds every letter of `text` (UTF-8).
inline bool AnsiHolds(const std::string& text) {
  if (testing_support::EnvironmentCodeset() == "UTF-8") return true;
#if defined(_WIN32)
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  BOOL defaulted = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      nullptr, 0, nullptr, &defaulted);
  return !defaulted;
#else
  (void)text;
  return false;  // another locale than the tests' UTF-8 ones: the general form
#endif
}

// What the row says is heard: its otherwise lines where the ANSI code page
// cannot hold the letters of its heard lines.
inline const std::vector<std::string>& ExpectedLines(const DeliveryRow& row) {
  for (const std::string& line : row.heard) {
    if (!row.otherwise.empty() && !AnsiHolds(line)) return row.otherwise;
  }
  return row.heard;
}

}  // namespace ZemLogin::testing
