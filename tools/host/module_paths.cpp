// Module paths, per platform.
#include "host/module_paths.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#endif

#include "common/utf16.h"
#include "zemlogin/zemlogin.h"

namespace zemhost {

// Asks the platform's loader which module holds the address of zemlogin_get_version, which gives
// the bridge's path without knowing its file name. The SDK path is then built from that folder,
// and FileExists can test the result. Failure is reported as an empty string.
std::string BridgePath() {
#if defined(_WIN32)
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&zemlogin_get_version), &module))
    return "";
  wchar_t path[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameW(module, path, sizeof path / sizeof path[0]);
  // A return value equal to the buffer's size means the path was cut off, so it counts as a
  // failure.
  if (n == 0 || n >= sizeof path / sizeof path[0]) return "";
  return zemtools::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(path), n));
#else
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&zemlogin_get_version), &info) || !info.dli_fname)
    return "";
  // Resolves symbolic links and relative parts. If it fails, the loader's name is used, and
  // freeing the null pointer does nothing.
  char* real = ::realpath(info.dli_fname, nullptr);
  std::string out = real ? real : info.dli_fname;
  std::free(real);
  return out;
#endif
}

std::string SdkPathBeside(const std::string& bridgePath) {
  // For "/opt/z/bridge.so" this keeps "/opt/z/" and appends the library's name.
  const auto slash = bridgePath.find_last_of("/\\");
  if (slash == std::string::npos) return "";
#if defined(_WIN32)
  return bridgePath.substr(0, slash + 1) + "quonzem.dll";
#else
  return bridgePath.substr(0, slash + 1) + "libquonzem.so";
#endif
}

bool FileExists(const std::string& path) {
#if defined(_WIN32)
  const std::u16string wide = zemtools::Utf8ToUtf16(path);
  const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

}  // namespace zemhost
