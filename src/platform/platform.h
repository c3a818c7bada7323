// What the bridge needs of the operating system, and nothing more.
//
// Two backends define these functions: win32/ makes the Windows calls, posix/
// stands in for them with dlopen, iconv and the locale's codeset. Only a backend
// includes system headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZemLogin::platform {

using ModuleHandle = void*;

// File-name conventions of this platform.
struct Conventions {
  std::u16string bridgeModuleName;  // the file the bridge itself is loaded from
  std::u16string sdkLibraryName;    // the SDK library looked for beside it
  char16_t pathSeparator;           // the last one in a module path ends its folder
};
const Conventions& NativeConventions();

// Full path of the already loaded module whose file name is `fileName`, read
// whole however long it is; nullopt when no such module is loaded. On POSIX a
// module the loader knows by a relative name is completed with the working
// directory of the time the bridge was loaded, never the current one.
std::optional<std::u16string> LoadedModulePath(const std::u16string& fileName);

// Loads the library at the full path `path`; nullptr on failure.
ModuleHandle LoadLibraryAtPath(const std::u16string& path);

// Loads the library `fileName` from the system's library locations only: the
// current working directory is never searched. nullptr on failure.
ModuleHandle LoadLibraryFromSystem(const std::u16string& fileName);

// The address of the export `name`, or nullptr when `module` has none.
void* FindExport(ModuleHandle module, const char* name);

// Why the calling thread's last load failed, read right after it: the system's
// error code (GetLastError on Windows; 0 where the loader has none, as dlopen)
// and the system's text for it (FormatMessageW, or dlerror's text).
struct LoadFailure {
  std::uint32_t code = 0;
  std::u16string text;
};
LoadFailure LastLoadFailure();

// What the file at `path` holds, read from its first bytes: used only to say
// why a load failed.
enum class ImageKind {
  kMissing,       // no such file
  kUnreadable,    // there, but it cannot be read
  kNotALibrary,   // not an executable image of this platform's format
  kLibrary32,     // a 32-bit image
  kLibrary64,     // a 64-bit image
  kLibraryOther,  // an image for another kind of processor
};
ImageKind InspectImage(const std::u16string& path);

// Whether a failed load of the library at `path`, which exists and is an image
// of this bridge's bitness, failed for a library it depends on.
bool FailedOnDependency(const LoadFailure& failure, const std::u16string& path);

// Drops one load of `module`; keeps the caller's last error intact.
void FreeModule(ModuleHandle module);

// Writes one debug line, without adding a newline of its own.
void WriteDebugLine(const std::u16string& line);

// Whether a UTF-16 to ANSI conversion may map a missing character to a look-alike.
enum class BestFit { kAllowed, kForbidden };

// Whether the active ANSI code page is UTF-8, so that ANSI text is UTF-8 text.
bool AnsiIsUtf8();

// UTF-8 to UTF-16; a malformed sequence decodes to U+FFFD. NUL bytes are kept.
std::u16string Utf8ToUtf16(std::string_view utf8);

// UTF-16 to the system's active ANSI code page. A character the code page lacks
// becomes its default character ('?'), or with kAllowed possibly a look-alike.
// An unpaired surrogate counts as missing. NUL characters are kept.
std::string Utf16ToAnsi(std::u16string_view text, BestFit bestFit);

// The system's active ANSI code page to UTF-16; an invalid sequence decodes to
// U+FFFD. NUL bytes are kept.
std::u16string AnsiToUtf16(std::string_view ansi);

// The calling thread's number: from 1, the same for the thread's whole life.
// A thread's number is given back when the thread ends, and a thread asking
// for the first time gets the lowest number free, so the numbers in use stay
// about as many as the threads alive and an ended thread's number passes to a
// later one (whatever the ended thread kept under its number, the later one
// takes over). Beyond kReusedThreadNumbers threads at once, numbers are given
// once and never again.
inline constexpr std::uint32_t kReusedThreadNumbers = 1024;
std::uint32_t ThreadNumber() noexcept;

}  // namespace ZemLogin::platform
