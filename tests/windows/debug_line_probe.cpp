// Initialises a wrapper from a program that links the bridge's DLL, so that the
// bridge writes its one debug line; the test reads that line from outside.
#include <cstdio>
#include <string>

#include <zemlogin/login_wrapper.h>

int main() {
  ZemLogin::LoginWrapper wrapper;
  const bool bound = wrapper.InitWrapper(std::u16string(u"1.0.0"), std::u16string(u"probe-app"),
                                         std::u16string(u"probe-key"), /*isHome=*/false,
                                         /*isTestEnv=*/false);
  wrapper.Dispose();
  std::printf("debug_line_probe: InitWrapper returned %s\n", bound ? "true" : "false");
  return 0;
}
