// The numbers ThreadNumber hands out, shared by both backends; each backend
// keeps the calling thread's number and gives it back when the thread ends.
#pragma once

#include <cstdint>

namespace ZemLogin::platform {

// The lowest number free, marked taken. Acquires what the thread that gave it
// back last did under it.
std::uint32_t TakeThreadNumber() noexcept;

// Frees `number` for the next TakeThreadNumber, after everything its thread
// did; numbers beyond kReusedThreadNumbers (and 0) are ignored.
void GiveBackThreadNumber(std::uint32_t number) noexcept;

}  // namespace ZemLogin::platform
