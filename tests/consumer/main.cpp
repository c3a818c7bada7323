// A host program built against the bridge as a client application builds it:
// it must compile with the public headers alone, link ZemLogin::Kelvara and
// reach the library's code.
//   zemlogin_consumer [--sdk-missing DIR | --sdk-present DIR]
// With no option it checks what needs no SDK. --sdk-missing DIR expects the
// bridge to look for the SDK library in DIR (the folder it was loaded from) and
// not find it there; --sdk-present DIR expects it to initialise with the SDK
// it finds in DIR.
#include <cstdio>
#include <cstring>
#include <string>

#include <zemlogin/login_wrapper.h>
#include <zemlogin/text.h>

// The package asks for C++17 whatever standard the host itself chose.
static_assert(__cplusplus >= 201703L, "ZemLogin::Kelvara carries its C++17 requirement");

namespace {

#if defined(_WIN32)
const char kSdkFile[] = "quonzem.dll";
#else
const char kSdkFile[] = "libquonzem.so";
#endif

int Fail(const std::string& what) {
  std::fprintf(stderr, "consumer: %s\n", what.c_str());
  return 1;
}

// The folder and file name that end `path`, lowercase with '/' on Windows,
// where the bridge reports a drive path (under Wine, Z:\...) for a POSIX one.
std::string Tail(std::string path, int parts) {
#if defined(_WIN32)
  for (char& c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#endif
  std::size_t at = path.size();
  while (parts-- > 0 && at != std::string::npos && at > 0) at = path.rfind('/', at - 1);
  return at == std::string::npos ? path : path.substr(at + 1);
}

// Initialises with real-looking arguments and checks where the bridge looked.
int CheckInitialisation(const std::string& folder, bool sdkPresent) {
  ZemLogin::LoginWrapper wrapper;
  const bool bound = wrapper.InitWrapper(u"1.0.0", u"consumer-app", u"consumer-key",
                                         /*isHome=*/false, /*isTestEnv=*/false);
  const ZemLogin::InitResult result = wrapper.LastInitResult();
  wrapper.Dispose();
  const std::string tried = ZemLogin::ToUtf8(result.path);
  std::printf("consumer: InitWrapper returned %s; %s\n", bound ? "true" : "false",
              ZemLogin::ToUtf8(result.summary).c_str());
  if (result.bareName) return Fail("the bridge did not find its own module (tried " + tried + ")");
  const std::string expected = folder + "/" + kSdkFile;
#if defined(_WIN32)
  const bool samePlace = Tail(tried, 2) == Tail(expected, 2);
#else
  const bool samePlace = tried == expected;
#endif
  if (!samePlace) return Fail("the SDK was looked for at " + tried + ", expected " + expected);
  if (sdkPresent) {
    if (!bound || result.step != ZemLogin::InitStep::kSucceeded)
      return Fail("InitWrapper with the SDK beside the bridge failed");
  } else if (bound || result.step != ZemLogin::InitStep::kLibraryNotLoaded ||
             result.problem != ZemLogin::LibraryProblem::kNotFound) {
    return Fail("InitWrapper without an SDK did not report the library as not found");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t major = -1, minor = -1, patch = -1;
  const char* version = zemlogin_get_version(&major, &minor, &patch);
  const std::string numbers =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (numbers != version) return Fail("version numbers " + numbers + " but text " + version);
#if defined(ZEMLOGIN_PACKAGE_VERSION)
  if (numbers != ZEMLOGIN_PACKAGE_VERSION)
    return Fail("the library is " + numbers + ", its package says " + ZEMLOGIN_PACKAGE_VERSION);
#endif

  {
    ZemLogin::LoginWrapper wrapper;
    // Empty arguments are refused before anything is loaded.
    const bool bound = wrapper.InitWrapper(std::u16string(), std::u16string(), std::u16string(),
                                           /*isHome=*/false, /*isTestEnv=*/false);
    wrapper.Dispose();
    if (bound) return Fail("InitWrapper with empty arguments returned true");
  }
  std::printf("consumer: version %s; InitWrapper with empty arguments returned false\n", version);

  if (argc == 3 && std::strcmp(argv[1], "--sdk-missing") == 0)
    return CheckInitialisation(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--sdk-present") == 0)
    return CheckInitialisation(argv[2], true);
  if (argc != 1) return Fail("usage: zemlogin_consumer [--sdk-missing DIR | --sdk-present DIR]");
  return 0;
}
