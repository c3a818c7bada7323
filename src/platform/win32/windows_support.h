// The Windows backend's one include of <windows.h>, trimmed, plus the bridge
// between char16_t text and the wide API.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// winbase.h maps this old Win16 name to FreeLibrary; the platform layer uses it.
#undef FreeModule

#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ZemLogin::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API takes UTF-16 units");

inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline const wchar_t* Wide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}
inline wchar_t* Wide(std::u16string& text) { return reinterpret_cast<wchar_t*>(text.data()); }

// The conversion calls count in int; longer text cannot be passed whole.
inline int ApiLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

}  // namespace ZemLogin::platform::win32
