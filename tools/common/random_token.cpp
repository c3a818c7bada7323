// Random tokens drawn from std::random_device, serialised because the device
// object is shared.
#include "common/random_token.h"

#include <mutex>
#include <random>

namespace zemtools {
namespace {

unsigned Draw() {
  static std::mutex lock;
  static std::random_device device;
  std::lock_guard<std::mutex> guard(lock);
  return device();
}

}  // namespace

std::string RandomHex(std::size_t digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  while (out.size() < digits) {
    unsigned bits = Draw();
    for (int i = 0; i < 8 && out.size() < digits; ++i, bits >>= 4) out += kHex[bits & 0xF];
  }
  return out;
}

std::string RandomDigits(std::size_t digits) {
  std::string out;
  while (out.size() < digits) out += static_cast<char>('0' + Draw() % 10);
  return out;
}

}  // namespace zemtools
