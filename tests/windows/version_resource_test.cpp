// The bridge's DLL carries a version resource with the project version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kelvara.dll in this program's folder, where the build puts both.
std::wstring BridgePath() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // The returned length leaves out the terminating NUL, so this cuts the buffer down to the path
  // itself.
  path.resize(length);
  // The + 1 keeps the backslash: C:\out\tests.exe gives C:\out\Kelvara.dll. Without a backslash,
  // npos + 1 wraps to 0 and the bare file name remains.
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"Kelvara.dll";
}

// An empty vector stands for both failures, no size and no data, so the tests check for it before
// they query the block.
std::vector<unsigned char> ReadVersionInfo(const std::wstring& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  std::vector<unsigned char> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

// Looks in the 040904B0 string table alone; a string filed under another language and code page
// counts as missing. The value found points into the block, so it is returned as a copy.
std::wstring StringValue(std::vector<unsigned char>& block, const wchar_t* name) {
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  wchar_t* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == nullptr) {
    // A visible marker makes the caller's comparison fail with a readable message.
    return L"<missing>";
  }
  return std::wstring(value);
}

// Widens byte by byte, which is right for ASCII only.
std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }

TEST(VersionResourceTest, FixedInfoCarriesTheProjectVersion) {
  std::vector<unsigned char> block = ReadVersionInfo(BridgePath());
  ASSERT_FALSE(block.empty()) << "no version resource, error " << GetLastError();
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\" selects the fixed, numeric part. The pointer received lies inside block,
  // which must stay alive and unchanged while fixed is read.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each DWORD packs two 16-bit parts: version 1.2.3 has 0x00010002 in the MS half and 3 in the
  // high word of the LS half.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), ZEMLOGIN_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), ZEMLOGIN_VERSION_MINOR);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), ZEMLOGIN_VERSION_PATCH);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

// The strings are stored apart from the numeric fields, so they can disagree with them and are
// compared separately.
TEST(VersionResourceTest, StringsNameTheBridgeAndItsVersion) {
  std::vector<unsigned char> block = ReadVersionInfo(BridgePath());
  ASSERT_FALSE(block.empty()) << "no version resource, error " << GetLastError();
  EXPECT_EQ(StringValue(block, L"FileVersion"), Widen(ZEMLOGIN_VERSION));
  EXPECT_EQ(StringValue(block, L"ProductVersion"), Widen(ZEMLOGIN_VERSION));
  EXPECT_EQ(StringValue(block, L"OriginalFilename"), L"Kelvara.dll");
  EXPECT_EQ(StringValue(block, L"ProductName"), L"ZemLogin");
}

}  // namespace
