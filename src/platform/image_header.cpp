// Classifies an image by its header, for the diagnostic of a failed load.
#include "platform/image_header.h"

#include <cstdint>

namespace ZemLogin::platform {
namespace {

// Builds the value byte by byte, so the host's own byte order doesn't matter: 64 86 gives 0x64 |
// 0x8600 = 0x8664. The caller must have checked that at + size lies within bytes.
std::uint32_t ReadLittle(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

constexpr std::uint32_t kMachineI386 = 0x014C;
constexpr std::uint32_t kMachineAmd64 = 0x8664;

}  // namespace

ImageKind ClassifyImage(std::string_view start) {
  // The literal is split because E is a hex digit and would be taken into the \x7f escape.
  if (start.size() >= 5 && start.substr(0, 4) == std::string_view("\x7f"
                                                                  "ELF",
                                                                  4)) {
    switch (start[4]) {
      case 1:
        return ImageKind::kLibrary32;
      case 2:
        return ImageKind::kLibrary64;
      default:
        return ImageKind::kNotALibrary;
    }
  }
  // Requiring 0x40 bytes makes the four-byte read at 0x3C valid.
  if (start.size() < 0x40 || start.substr(0, 2) != "MZ") return ImageKind::kNotALibrary;
  const std::uint32_t peOffset = ReadLittle(start, 0x3C, 4);
  // Six bytes cover the signature and the Machine field, so with 4096 bytes the largest accepted
  // offset is 4090. The subtraction cannot wrap, as size is at least 0x40 here.
  if (peOffset > start.size() - 6 || start.substr(peOffset, 4) != std::string_view("PE\0\0", 4)) {
    return ImageKind::kNotALibrary;
  }
  switch (ReadLittle(start, peOffset + 4, 2)) {
    case kMachineI386:
      return ImageKind::kLibrary32;
    case kMachineAmd64:
      return ImageKind::kLibrary64;
    default:
      return ImageKind::kLibraryOther;
  }
}

}  // namespace ZemLogin::platform
