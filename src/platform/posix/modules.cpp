// Finding, loading and unloading shared objects with the dynamic loader.
#include "platform/platform.h"
#include "platform/posix/posix_support.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace ZemLogin::platform {
namespace {

// File names on this platform are bytes; the bridge spells them in UTF-8.
std::string ToNativePath(std::u16string_view path) { return posix::EncodeUtf8(path); }

bool HasSeparator(std::string_view path) { return path.find('/') != std::string_view::npos; }
bool HasNul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

ModuleHandle Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

struct ModuleSearch {
  std::string_view fileName;
  std::optional<std::string> path;
};

// `loaded` is `fileName` itself or one of its versioned names: the SONAME
// (libKelvara.so.1) through which programs linked against the library load it,
// or the real file (libKelvara.so.1.0.0). Each version part is one or more digits.
bool IsNameOrVersionedName(std::string_view loaded, std::string_view fileName) {
  if (loaded.substr(0, fileName.size()) != fileName) return false;
  std::string_view rest = loaded.substr(fileName.size());
  while (!rest.empty()) {
    if (rest.front() != '.') return false;
    rest.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0) return false;
    rest.remove_prefix(digits);
  }
  return true;
}

// The working directory as it was when the bridge was loaded, read once then;
// empty when it could not be read. A module found through a relative search
// path (LD_LIBRARY_PATH=lib) keeps its relative name in the loader, and only
// this directory, not the one the host has changed to since, completes it.
const std::string& LoadTimeWorkingDirectory() {
  static const std::string directory = [] {
    std::string path(256, '\0');
    while (getcwd(path.data(), path.size()) == nullptr) {
      if (errno != ERANGE) return std::string();
      path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
  }();
  return directory;
}
[[maybe_unused]] const std::string& g_readAtLoad = LoadTimeWorkingDirectory();

// `path` as an absolute path; nullopt when it is relative and the directory
// it is relative to is unknown.
std::optional<std::string> Absolute(std::string path) {
  if (path.front() == '/') return path;
  const std::string& directory = LoadTimeWorkingDirectory();
  if (directory.empty()) return std::nullopt;
  std::string_view rest = path;
  while (rest.substr(0, 2) == "./") rest.remove_prefix(2);
  return directory + (directory.back() == '/' ? "" : "/") + std::string(rest);
}

int MatchLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
  auto& search = *static_cast<ModuleSearch*>(data);
  // The main program has an empty name, the vDSO a bare one: neither is a file
  // the bridge can be loaded from.
  const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return 0;
  if (!IsNameOrVersionedName(path.substr(slash + 1), search.fileName)) return 0;
  search.path.emplace(path);
  return 1;
}

}  // namespace

std::optional<std::u16string> LoadedModulePath(const std::u16string& fileName) {
  const std::string name = ToNativePath(fileName);
  if (name.empty() || HasSeparator(name) || HasNul(name)) return std::nullopt;
  ModuleSearch search{name, std::nullopt};
  dl_iterate_phdr(MatchLoadedObject, &search);
  if (!search.path) return std::nullopt;
  const std::optional<std::string> path = Absolute(*search.path);
  if (!path) return std::nullopt;
  return posix::DecodeUtf8(*path);
}

ModuleHandle LoadLibraryAtPath(const std::u16string& path) {
  // A text without a folder is no path: dlopen would search for it instead.
  const std::string native = ToNativePath(path);
  if (!HasSeparator(native) || HasNul(native)) return nullptr;
  return Open(native);
}

ModuleHandle LoadLibraryFromSystem(const std::u16string& fileName) {
  // dlopen looks a name without '/' up in the loader's configured locations
  // only; a name with one would be opened relative to the working directory.
  const std::string native = ToNativePath(fileName);
  if (native.empty() || HasSeparator(native) || HasNul(native)) return nullptr;
  return Open(native);
}

void* FindExport(ModuleHandle module, const char* name) {
  // A null handle would mean RTLD_DEFAULT to dlsym: every loaded object.
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

void FreeModule(ModuleHandle module) {
  if (module == nullptr) return;
  const int savedErrno = errno;
  dlclose(module);
  errno = savedErrno;
}

}  // namespace ZemLogin::platform
