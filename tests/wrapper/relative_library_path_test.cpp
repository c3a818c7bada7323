// The bridge loaded through a relative search path (this binary runs with
// LD_LIBRARY_PATH=.): the loader knows it by a relative name, yet the SDK is
// looked for in the bridge's own folder, wherever the host's working directory
// is when it initialises. The SDK double is not loaded until the bridge loads
// it, so no module loaded already can stand in for the one at the path.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {
namespace {

namespace fs = std::filesystem;

HostString H(const char16_t* text) { return std::u16string(text); }

// The name the loader keeps for the bridge; empty when it is not loaded.
std::string LoaderNameOfTheBridge() {
  std::string name;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (path.find("libKelvara.so") == std::string_view::npos) return 0;
        static_cast<std::string*>(data)->assign(path);
        return 1;
      },
      &name);
  return name;
}

TEST(RelativeLibraryPathTest, TheSdkIsLookedForBesideTheBridgeWhereverTheHostHasMoved) {
  const std::string loaderName = LoaderNameOfTheBridge();
  ASSERT_FALSE(loaderName.empty());
  ASSERT_FALSE(fs::path(loaderName).is_absolute())
      << loaderName << ": run with a relative LD_LIBRARY_PATH, as CTest does";
  const fs::path bridgeFolder = fs::absolute(loaderName).parent_path();
  const fs::path started = fs::current_path();
  const fs::path elsewhere =
      fs::temp_directory_path() /
      ("zemlogin_elsewhere_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);

  LoginWrapper wrapper;
  EXPECT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  const InitResult result = wrapper.LastInitResult();
  EXPECT_EQ(result.step, InitStep::kSucceeded);
  EXPECT_TRUE(fs::path(result.path).is_absolute()) << fs::path(result.path);
  std::error_code error;
  EXPECT_TRUE(fs::equivalent(fs::path(result.path), bridgeFolder / "libquonzem.so", error))
      << fs::path(result.path);
  wrapper.Dispose();

  fs::current_path(started);
  fs::remove_all(elsewhere, error);
}

}  // namespace
}  // namespace ZemLogin::testing
