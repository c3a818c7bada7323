// Why a LoadLibraryW failed: the system's error and its text, and what the file
// turned out to be.
#include <string>

#include "platform/image_header.h"
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace ZemLogin::platform {

LoadFailure LastLoadFailure() {
  LoadFailure failure;
  failure.code = GetLastError();
  if (failure.code == 0) return failure;
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, failure.code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length != 0 && text != nullptr) {
    failure.text.assign(reinterpret_cast<const char16_t*>(text), length);
    // The system's texts end with a line break.
    while (!failure.text.empty() && (failure.text.back() == u'\n' || failure.text.back() == u'\r' ||
                                     failure.text.back() == u' ')) {
      failure.text.pop_back();
    }
  }
  if (text != nullptr) LocalFree(text);
  return failure;
}

ImageKind InspectImage(const std::u16string& path) {
  const HANDLE file = CreateFileW(win32::Wide(path), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ImageKind::kMissing
                                                                          : ImageKind::kUnreadable;
  }
  std::string start(kImageHeaderBytes, '\0');
  DWORD have = 0;
  const BOOL read = ReadFile(file, &start[0], static_cast<DWORD>(start.size()), &have, nullptr);
  CloseHandle(file);
  if (!read) return ImageKind::kUnreadable;
  start.resize(have);
  // Windows loads PE images only: an ELF file is no library here, whatever its class.
  if (start.compare(0, 4,
                    "\x7f"
                    "ELF") == 0)
    return ImageKind::kNotALibrary;
  return ClassifyImage(start);
}

bool FailedOnDependency(const LoadFailure& failure, const std::u16string&) {
  // For a file that exists, "module not found" names one of its imports.
  return failure.code == ERROR_MOD_NOT_FOUND;
}

}  // namespace ZemLogin::platform
