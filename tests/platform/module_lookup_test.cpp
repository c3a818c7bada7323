// Finding, loading and freeing modules through the platform backend, with a
// real probe module built beside the tests.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include "platform/win32/windows_support.h"
#endif

namespace ZemLogin::platform {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr char16_t kSystemLibrary[] = u"version.dll";
constexpr char16_t kNeverLoaded[] = u"zemlogin_never_loaded.dll";
constexpr char16_t kCopyName[] = u"zemlogin_probe_cwd.dll";
unsigned long LastError() { return GetLastError(); }
void SetLastErrorTo(unsigned long code) { SetLastError(code); }
#else
constexpr char16_t kSystemLibrary[] = u"libm.so.6";
constexpr char16_t kNeverLoaded[] = u"libzemlogin_never_loaded.so";
constexpr char16_t kCopyName[] = u"libzemlogin_probe_cwd.so";
unsigned long LastError() { return static_cast<unsigned long>(errno); }
void SetLastErrorTo(unsigned long code) { errno = static_cast<int>(code); }
#endif

fs::path ProbePath() { return fs::path(ZEMLOGIN_PROBE_MODULE_PATH).make_preferred(); }

using ProbeAnswer = int (*)();

int CallProbe(ModuleHandle module) {
  void* address = FindExport(module, "zemlogin_probe_answer");
  if (address == nullptr) return -1;
  return reinterpret_cast<ProbeAnswer>(address)();
}

// A fresh folder that is removed again, with the working directory restored.
class TemporaryFolder {
 public:
  TemporaryFolder() : previous_(fs::current_path()) {
    path_ =
        fs::temp_directory_path() /
        ("zemlogin_platform_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

TEST(ModuleLookupTest, ConventionsNameThisPlatformsFiles) {
  const Conventions& names = NativeConventions();
#if defined(_WIN32)
  EXPECT_EQ(names.bridgeModuleName, u"Kelvara.dll");
  EXPECT_EQ(names.sdkLibraryName, u"quonzem.dll");
  EXPECT_EQ(names.pathSeparator, u'\\');
#else
  EXPECT_EQ(names.bridgeModuleName, u"libKelvara.so");
  EXPECT_EQ(names.sdkLibraryName, u"libquonzem.so");
  EXPECT_EQ(names.pathSeparator, u'/');
#endif
}

TEST(ModuleLookupTest, FindsALoadedModuleByFileNameWithItsFullPath) {
  const fs::path probe = ProbePath();
  ModuleHandle module = LoadLibraryAtPath(probe.u16string());
  ASSERT_NE(module, nullptr);

  const std::optional<std::u16string> found = LoadedModulePath(probe.filename().u16string());
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(fs::path(*found).is_absolute());
  EXPECT_TRUE(fs::equivalent(fs::path(*found), probe));
#if !defined(_WIN32)
  EXPECT_EQ(*found, probe.u16string());  // the loader keeps the path it was given
#endif

  FreeModule(module);
  // That was the only load: the module is gone and no longer found.
  EXPECT_FALSE(LoadedModulePath(probe.filename().u16string()).has_value());
}

TEST(ModuleLookupTest, ModulesNotLoadedAreNotFound) {
  EXPECT_FALSE(LoadedModulePath(kNeverLoaded).has_value());
  EXPECT_FALSE(LoadedModulePath(u"").has_value());
  // A prefix of a loaded module's name is another name.
  EXPECT_FALSE(LoadedModulePath(std::u16string(kSystemLibrary).substr(0, 4)).has_value());
}

TEST(ModuleLookupTest, FindExportGivesTheExportOrNull) {
  ModuleHandle module = LoadLibraryAtPath(ProbePath().u16string());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallProbe(module), 42);
  EXPECT_EQ(FindExport(module, "zemlogin_probe_missing"), nullptr);
  EXPECT_EQ(FindExport(module, nullptr), nullptr);
  EXPECT_EQ(FindExport(nullptr, "zemlogin_probe_answer"), nullptr);
  FreeModule(module);
}

TEST(ModuleLookupTest, FreeModuleKeepsTheLastError) {
  ModuleHandle module = LoadLibraryAtPath(ProbePath().u16string());
  ASSERT_NE(module, nullptr);
  SetLastErrorTo(1234);
  FreeModule(module);
  EXPECT_EQ(LastError(), 1234u);
  SetLastErrorTo(4321);
  FreeModule(nullptr);
  EXPECT_EQ(LastError(), 4321u);
}

TEST(ModuleLookupTest, LoadLibraryFromSystemFindsASystemLibraryByName) {
  ModuleHandle module = LoadLibraryFromSystem(kSystemLibrary);
  EXPECT_NE(module, nullptr);
  FreeModule(module);
}

TEST(ModuleLookupTest, LoadLibraryFromSystemNeverSearchesTheCurrentDirectory) {
  TemporaryFolder folder;
  const fs::path copy = folder.path() / fs::path(std::u16string(kCopyName));
  fs::copy_file(ProbePath(), copy);
  fs::current_path(folder.path());

  EXPECT_EQ(LoadLibraryFromSystem(kCopyName), nullptr);
  const std::u16string relativeNames[] = {u"./" + std::u16string(kCopyName),
                                          u".\\" + std::u16string(kCopyName), u""};
  for (const std::u16string& name : relativeNames) {
    SCOPED_TRACE(fs::path(name).string());
    EXPECT_EQ(LoadLibraryFromSystem(name), nullptr);
  }

  // The copy itself is loadable: only the search refused it.
  ModuleHandle module = LoadLibraryAtPath(copy.u16string());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallProbe(module), 42);
  FreeModule(module);
}

TEST(ModuleLookupTest, APathLongerThanAClassicPathBufferIsReadWhole) {
  // Six folders of 60 characters: over 360 characters in all, beyond the 260 of a
  // classic Windows path buffer, so a cut path would name another folder.
  TemporaryFolder folder;
  fs::path deep = folder.path();
  for (char letter = 'a'; letter < 'g'; ++letter) deep /= std::string(60, letter);
  fs::create_directories(deep);
  const fs::path copy = deep / fs::path(std::u16string(kCopyName));
  fs::copy_file(ProbePath(), copy);
  ASSERT_GT(copy.u16string().size(), 360u);

  ModuleHandle module = LoadLibraryAtPath(copy.u16string());
  ASSERT_NE(module, nullptr);
  const std::optional<std::u16string> found = LoadedModulePath(kCopyName);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), copy.u16string().size());
  EXPECT_TRUE(fs::equivalent(fs::path(*found), copy));
  FreeModule(module);
}

TEST(ModuleLookupTest, LoadLibraryAtPathOnlyLoadsAPath) {
  // A bare name is not a path: loading it would be a search.
  EXPECT_EQ(LoadLibraryAtPath(kSystemLibrary), nullptr);
  EXPECT_EQ(LoadLibraryAtPath(u""), nullptr);
  const fs::path missing = ProbePath().parent_path() / "zemlogin_no_such_module.bin";
  EXPECT_EQ(LoadLibraryAtPath(missing.u16string()), nullptr);
  // A NUL inside would make the loader see a shorter path.
  EXPECT_EQ(LoadLibraryAtPath(ProbePath().u16string() + u'\0' + u"x"), nullptr);
}

}  // namespace
}  // namespace ZemLogin::platform
