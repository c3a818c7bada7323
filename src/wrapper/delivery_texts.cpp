// The host's texts of one delivery: ASCII widened on the stack, the rest converted.
#include "wrapper/delivery_texts.h"

#include <utility>

#include "support/text_conversion.h"

namespace ZemLogin {

DeliveryTexts::~DeliveryTexts() = default;

std::u16string_view DeliveryTexts::AsAnsi(const std::string& field) {
  if (const auto ascii = Widen(field)) return *ascii;
  return Keep(AnsiToHost(std::string_view(field)));
}

std::u16string_view DeliveryTexts::AsUtf8(const std::string& field) {
  if (const auto ascii = Widen(field)) return *ascii;
  return Keep(Utf8ToHost(field));
}

std::optional<std::u16string_view> DeliveryTexts::Widen(std::string_view field) {
  if (m_used == kUnits) return std::nullopt;
  char16_t* const start = m_units.data() + m_used;
  const std::optional<std::size_t> length = WidenAscii(field, start, kUnits - m_used - 1);
  if (!length) return std::nullopt;
  m_used += *length + 1;
  return std::u16string_view(start, *length);
}

std::u16string_view DeliveryTexts::Keep(HostText text) {
  // An event hands over at most kFields texts.
  std::u16string& kept = m_kept[m_keptCount++];
  kept = std::move(*text);
  return kept;
}

}  // namespace ZemLogin
