// Finding, loading and unloading DLLs with the Windows loader.
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace ZemLogin::platform {
namespace {

using win32::Wide;

bool HasNul(const std::u16string& text) { return text.find(u'\0') != std::u16string::npos; }
bool HasSeparator(const std::u16string& text) {
  return text.find_first_of(u"\\/") != std::u16string::npos;
}

// Long enough for almost every path; longer ones grow the buffer.
constexpr DWORD kFirstPathBuffer = 260;
// The longest path the wide API can name, with room for its NUL.
constexpr DWORD kLongestPathBuffer = 32768;

}  // namespace

std::optional<std::u16string> LoadedModulePath(const std::u16string& fileName) {
  if (fileName.empty() || HasNul(fileName)) return std::nullopt;
  const HMODULE module = GetModuleHandleW(Wide(fileName));
  if (module == nullptr) return std::nullopt;

  // A cut path names another folder, so a result that fills the buffer is read
  // again with more room until it fits.
  std::u16string path;
  for (DWORD size = kFirstPathBuffer; size <= kLongestPathBuffer * 2; size *= 2) {
    path.assign(size, u'\0');
    const DWORD length = GetModuleFileNameW(module, Wide(path), size);
    if (length == 0) return std::nullopt;
    if (length < size) {
      path.resize(length);
      return path;
    }
  }
  return std::nullopt;
}

ModuleHandle LoadLibraryAtPath(const std::u16string& path) {
  // A text without a folder is no path: the loader would search for it,
  // the current directory included.
  if (!HasSeparator(path) || HasNul(path)) return nullptr;
  return LoadLibraryW(Wide(path));
}

ModuleHandle LoadLibraryFromSystem(const std::u16string& fileName) {
  // The default directories are the application's folder, System32 and those
  // added with AddDllDirectory, never the current directory.
  if (fileName.empty() || HasSeparator(fileName) || HasNul(fileName)) return nullptr;
  return LoadLibraryExW(Wide(fileName), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

void* FindExport(ModuleHandle module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void FreeModule(ModuleHandle module) {
  if (module == nullptr) return;
  const DWORD lastError = GetLastError();
  FreeLibrary(static_cast<HMODULE>(module));
  SetLastError(lastError);
}

}  // namespace ZemLogin::platform
