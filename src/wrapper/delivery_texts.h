// The host's texts of one delivered notification, made once for its handler.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/host_text.h"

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
  ~DeliveryTexts();
  DeliveryTexts(const DeliveryTexts&) = delete;
  DeliveryTexts& operator=(const DeliveryTexts&) = delete;

  // The field's bytes up to the first NUL decoded from the ANSI code page.
  std::u16string_view AsAnsi(const std::string& field);
  // The field's bytes up to the first NUL as UTF-8, through the ANSI code page.
  std::u16string_view AsUtf8(const std::string& field);

 private:
  // Room for the ASCII texts of one event, each with its NUL.
  static constexpr std::size_t kUnits = 512;

  std::optional<std::u16string_view> Widen(std::string_view field);
  std::u16string_view Keep(HostText text);

  std::array<char16_t, kUnits> m_units;
  std::size_t m_used = 0;
  std::array<std::u16string, kFields> m_kept;
  std::size_t m_keptCount = 0;
};

}  // namespace ZemLogin
