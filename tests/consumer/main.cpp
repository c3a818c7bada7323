// A host program built against the installed bridge: it must compile with the
// installed headers alone, link ZemLogin::Kelvara and reach the library's code.
#include <cstdio>
#include <string>

#include <zemlogin/login_wrapper.h>

int main() {
  ZemLogin::LoginWrapper wrapper;
  // Empty arguments are refused before anything is loaded.
  const bool bound = wrapper.InitWrapper(std::u16string(), std::u16string(), std::u16string(),
                                         /*isHome=*/false, /*isTestEnv=*/false);
  wrapper.Dispose();
  if (bound) {
    std::fprintf(stderr, "consumer: InitWrapper with empty arguments returned true\n");
    return 1;
  }
  std::printf("consumer: InitWrapper with empty arguments returned false\n");
  return 0;
}
