// C interface: host strings in and out, and freeing what queries return.
#include <cstdlib>
#include <cstring>

#include "capi/c_interface.h"
#include "support/wipe.h"

namespace ZemLogin::cinterface {

SecretIn::~SecretIn() {
  // Wipes the capacity, not just the size, since units of a longer earlier text may remain past
  // the end. The buffer is still allocated here: members are destroyed after this body.
  if (m_text) Wipe(m_text->data(), m_text->capacity() * sizeof(char16_t));
}

zemlogin_char16* Out(const HostText& text, std::size_t* length) noexcept {
  if (length) *length = 0;
  if (!text) return nullptr;
  const std::size_t size = text->size();
  // Keeps (size + 1) * sizeof from wrapping round to a small allocation.
  if (size >= (static_cast<std::size_t>(-1) / sizeof(zemlogin_char16))) return nullptr;
  // Must stay malloc, to pair with the std::free in zemlogin_string_free.
  auto* copy = static_cast<zemlogin_char16*>(std::malloc((size + 1) * sizeof(zemlogin_char16)));
  if (!copy) return nullptr;
  if (size) std::memcpy(copy, text->data(), size * sizeof(zemlogin_char16));
  copy[size] = 0;
  if (length) *length = size;
  return copy;
}

}  // namespace ZemLogin::cinterface

extern "C" void ZEMLOGIN_CALL zemlogin_string_free(zemlogin_char16* text) { std::free(text); }
