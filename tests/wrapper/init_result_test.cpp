// Why an initialisation ended as it did, from real folders: the bridge is made
// to believe it lives in a folder the test prepares, and the real loader
// meets whatever the test put there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fake_module_system.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "test_helpers/event_recorder.h"
#include "wrapper/wrapper_core.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

namespace fs = std::filesystem;

const platform::Conventions& Names() { return platform::NativeConventions(); }

// The folder the SDK double was loaded from: the tests' runtime folder.
fs::path RuntimeFolder() {
  const auto doublePath = platform::LoadedModulePath(Names().sdkLibraryName);
  EXPECT_TRUE(doublePath.has_value());
  return fs::path(doublePath.value_or(u"")).parent_path();
}

// A fresh, empty folder of its own for one case, outside the runtime folder
// (whose every library the build's checks read), removed when the case ends.
class CaseFolder {
 public:
  explicit CaseFolder(const char* name)
      : path_(fs::temp_directory_path() / "zemlogin_init_result_cases" /
              // Stamped, so that test runs side by side never share a folder.
              (name + ("_" + std::to_string(
                                 std::chrono::steady_clock::now().time_since_epoch().count())))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~CaseFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;
  operator const fs::path&() const { return path_; }

 private:
  fs::path path_;
};

// A platform that believes the bridge lives in `folder` and really loads
// whatever path the wrapper asks for.
std::shared_ptr<FakeModuleSystem> BridgeIn(const fs::path& folder) {
  auto modules = std::make_shared<FakeModuleSystem>(Names());
  modules->bridgePath = (folder / fs::path(Names().bridgeModuleName)).u16string();
  modules->loadAskedPaths = true;
  return modules;
}

std::u16string SdkPathIn(const fs::path& folder) {
  return (folder / fs::path(Names().sdkLibraryName)).u16string();
}

bool Init(WrapperCore& wrapper) {
  return wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false);
}

// The SDK double's bytes with its bitness turned to the other one: the loader
// refuses it as it refuses a real library of the other bitness.
std::string DoubleOfTheOtherBitness() {
  std::ifstream in(RuntimeFolder() / fs::path(Names().sdkLibraryName), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 0x100) return bytes;
  if (bytes.compare(0, 4,
                    "\x7f"
                    "ELF") == 0) {
    bytes[4] = bytes[4] == 2 ? 1 : 2;  // EI_CLASS
  } else {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t pe =
        at(0x3C) | at(0x3D) << 8 | at(0x3E) << 16 | static_cast<std::size_t>(at(0x3F)) << 24;
    const bool is64 = at(pe + 4) == 0x64 && at(pe + 5) == 0x86;
    bytes[pe + 4] = static_cast<char>(is64 ? 0x4C : 0x64);  // IMAGE_FILE_MACHINE_I386 or _AMD64
    bytes[pe + 5] = static_cast<char>(is64 ? 0x01 : 0x86);
  }
  return bytes;
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif
constexpr std::uint32_t kErrorModNotFound = 126;
constexpr std::uint32_t kErrorBadExeFormat = 193;

TEST(InitResultTest, NothingBeforeTheFirstInitialisation) {
  const CaseFolder folder("none");
  WrapperCore wrapper(BridgeIn(folder));
  EXPECT_EQ(wrapper.LastInitResult().step, InitStage::kNotRun);
  EXPECT_TRUE(wrapper.LastInitResult().path.empty());
}

TEST(InitResultTest, EachFailedLoadIsNamedWithThePathAndThePlatformsError) {
  struct Row {
    const char* name;
    std::string contents;  // empty: no file at all
    LoadProblem problem;
    std::uint32_t windowsCode;
  };
  const Row rows[] = {
      {"no SDK", "", LoadProblem::kNotFound, kErrorModNotFound},
      {"not a library", "this text is no library\n", LoadProblem::kNotALibrary, kErrorBadExeFormat},
      {"other bitness", DoubleOfTheOtherBitness(), LoadProblem::kOtherBitness, kErrorBadExeFormat},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CaseFolder folder(row.name);
    if (!row.contents.empty()) Write(SdkPathIn(folder), row.contents);
    auto modules = BridgeIn(folder);
    WrapperCore wrapper(modules);
    EXPECT_FALSE(Init(wrapper));
    const InitOutcome& result = wrapper.LastInitResult();
    EXPECT_EQ(result.step, InitStage::kLibraryNotLoaded);
    EXPECT_EQ(result.problem, row.problem);
    EXPECT_EQ(result.path, SdkPathIn(folder));
    EXPECT_FALSE(result.bareName);
    EXPECT_FALSE(result.errorText.empty()) << "the platform's own text is kept";
    EXPECT_EQ(result.errorText.find(u"%1"), std::u16string::npos)
        << "its insert for the file is filled: " << Show(result.errorText);
    if (kWindows) {
      EXPECT_EQ(result.errorCode, row.windowsCode);
    }
    EXPECT_NE(result.summary.find(result.path), std::u16string::npos) << Show(result.summary);
    // Still one debug line, the one every initialisation writes.
    EXPECT_EQ(modules->debugLines, std::vector<std::u16string>{u"[tmv] " + SdkPathIn(folder)});
  }
}

// Registered on Windows only: elsewhere an ELF file is a library of the platform.
#if defined(_WIN32)
TEST(InitResultTest, AnElfFileIsNoLibraryOnWindows) {
  for (const char elfClass : {'\1', '\2'}) {
    SCOPED_TRACE(elfClass == 1 ? "32-bit ELF" : "64-bit ELF");
    const CaseFolder folder(elfClass == 1 ? "elf32" : "elf64");
    std::string elf =
        "\x7f"
        "ELF";
    elf += elfClass;
    elf.resize(512, '\0');
    Write(SdkPathIn(folder), elf);
    WrapperCore wrapper(BridgeIn(folder));
    EXPECT_FALSE(Init(wrapper));
    const InitOutcome& result = wrapper.LastInitResult();
    EXPECT_EQ(result.problem, LoadProblem::kNotALibrary);
    EXPECT_EQ(result.libraryBits, 0);
    EXPECT_EQ(result.summary, SdkPathIn(folder) + u" is not a library") << Show(result.summary);
    EXPECT_NE(result.errorText.find(SdkPathIn(folder)), std::u16string::npos)
        << Show(result.errorText);
  }
}
#endif

TEST(InitResultTest, OtherBitnessSaysWhichBitnessTheLibraryHas) {
  const CaseFolder folder("other bitness named");
  Write(SdkPathIn(folder), DoubleOfTheOtherBitness());
  WrapperCore wrapper(BridgeIn(folder));
  EXPECT_FALSE(Init(wrapper));
  const bool bridgeIs64 = sizeof(void*) == 8;
  EXPECT_EQ(wrapper.LastInitResult().libraryBits, bridgeIs64 ? 32 : 64);
  const std::u16string expected = bridgeIs64 ? u"a 32-bit library beside a 64-bit bridge"
                                             : u"a 64-bit library beside a 32-bit bridge";
  EXPECT_NE(wrapper.LastInitResult().summary.find(expected), std::u16string::npos)
      << Show(wrapper.LastInitResult().summary);
}

TEST(InitResultTest, TheStepsAfterTheLoadAndTheResetByTheNextInitialisation) {
  SdkDoubleReset reset;
  const fs::path runtime = RuntimeFolder();
  {
    SCOPED_TRACE("no factory export");
    WrapperCore wrapper(BridgeIn(runtime / "noexport"));
    EXPECT_FALSE(Init(wrapper));
    EXPECT_EQ(wrapper.LastInitResult().step, InitStage::kFactoryMissing);
    EXPECT_EQ(wrapper.LastInitResult().path, SdkPathIn(runtime / "noexport"));
  }
  WrapperCore wrapper(BridgeIn(runtime));
  {
    SCOPED_TRACE("null factory");
    sdkdouble_set_factory_null(1);
    EXPECT_FALSE(Init(wrapper));
    sdkdouble_set_factory_null(0);
    EXPECT_EQ(wrapper.LastInitResult().step, InitStage::kFactoryReturnedNull);
  }
  {
    SCOPED_TRACE("Init false");
    sdkdouble_set_init_result(0);
    EXPECT_FALSE(Init(wrapper));
    sdkdouble_set_init_result(1);
    EXPECT_EQ(wrapper.LastInitResult().step, InitStage::kInitReturnedFalse);
  }
  {
    SCOPED_TRACE("success");
    EXPECT_TRUE(Init(wrapper));
    const InitOutcome& result = wrapper.LastInitResult();
    EXPECT_EQ(result.step, InitStage::kSucceeded);
    EXPECT_EQ(result.problem, LoadProblem::kNone);
    EXPECT_EQ(result.path, SdkPathIn(runtime));
    EXPECT_EQ(result.errorCode, 0u);
    EXPECT_TRUE(result.errorText.empty());
    EXPECT_EQ(result.summary.find(u"appkey"), std::u16string::npos) << "no secret in it";
  }
  {
    SCOPED_TRACE("a missing argument resets everything");
    EXPECT_FALSE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u""), false, false));
    const InitOutcome& result = wrapper.LastInitResult();
    EXPECT_EQ(result.step, InitStage::kArgumentMissing);
    EXPECT_TRUE(result.path.empty());
  }
}

TEST(InitResultTest, AMissingArgumentIsNamedAbsentOrEmpty) {
  const HostText absent = std::nullopt;
  struct Row {
    HostText version, appId, appKey;
    std::u16string summary;
  } rows[] = {
      {H(u""), H(u"appid"), H(u"appkey"), u"the version is empty; nothing was loaded"},
      {H(u"1.0"), absent, H(u"appkey"), u"the application id is absent; nothing was loaded"},
      {H(u"1.0"), H(u"appid"), H(u""), u"the application key is empty; nothing was loaded"},
      {absent, H(u"appid"), H(u""),
       u"the version is absent and the application key is empty; nothing was loaded"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(&row - rows);
    WrapperCore wrapper(std::make_shared<FakeModuleSystem>(Names()));
    EXPECT_FALSE(wrapper.InitWrapper(row.version, row.appId, row.appKey, false, false));
    EXPECT_EQ(wrapper.LastInitResult().step, InitStage::kArgumentMissing);
    EXPECT_EQ(wrapper.LastInitResult().summary, row.summary);
  }
}

TEST(InitResultTest, BareNameWhenTheBridgeModuleIsNotFound) {
  auto modules = std::make_shared<FakeModuleSystem>(Names());
  modules->bridgePath = std::nullopt;
  modules->loadAskedPaths = true;
  WrapperCore wrapper(modules);
  EXPECT_FALSE(Init(wrapper));  // the scripted system search finds nothing
  const InitOutcome& result = wrapper.LastInitResult();
  EXPECT_EQ(result.step, InitStage::kLibraryNotLoaded);
  EXPECT_TRUE(result.bareName);
  EXPECT_EQ(result.path, Names().sdkLibraryName);
  EXPECT_EQ(result.problem, LoadProblem::kNotFound);
}

}  // namespace
}  // namespace ZemLogin::testing
