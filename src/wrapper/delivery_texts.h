// The host's texts of one delivered notification, made once for its handler.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/text_conversion.h"

namespace ZemLogin {

// Converts the record fields an event hands over, each as the dispatch rules
// say (as ANSI or as UTF-8), into texts that stay valid until this object is
// destroyed, each followed by a NUL unit. Fields in ASCII (uids, account
// numbers, login types, web addresses: most of what the SDK sends) read the
// same both ways in every code page and are widened into one buffer on the
// stack; any other field is converted through the platform. An event has at
// most kFields texts.
class DeliveryTexts {
 public:
  static constexpr std::size_t kFields = 4;

  DeliveryTexts() = default;
  DeliveryTexts(const DeliveryTexts&) = delete;
  DeliveryTexts& operator=(const DeliveryTexts&) = delete;

  // The field's bytes up to the first NUL decoded from the ANSI code page.
  std::u16string_view AsAnsi(const std::string& field) {
    if (const auto ascii = Widen(field)) return *ascii;
    return Keep(AnsiToHost(field));
  }
  // The field's bytes up to the first NUL as UTF-8, through the ANSI code page.
  std::u16string_view AsUtf8(const std::string& field) {
    if (const auto ascii = Widen(field)) return *ascii;
    return Keep(Utf8ToHost(field));
  }

 private:
  // Room for the ASCII texts of one event, each with its NUL.
  static constexpr std::size_t kUnits = 512;

  std::optional<std::u16string_view> Widen(std::string_view field) {
    if (m_used == kUnits) return std::nullopt;
    char16_t* const start = m_units.data() + m_used;
    const std::optional<std::size_t> length = WidenAscii(field, start, kUnits - m_used - 1);
    if (!length) return std::nullopt;
    m_used += *length + 1;
    return std::u16string_view(start, *length);
  }

  std::u16string_view Keep(HostText text) {
    std::u16string& kept = m_kept.at(m_keptCount++);
    kept = std::move(*text);
    return kept;
  }

  std::array<char16_t, kUnits> m_units;
  std::size_t m_used = 0;
  std::array<std::u16string, kFields> m_kept;
  std::size_t m_keptCount = 0;
};

}  // namespace ZemLogin
