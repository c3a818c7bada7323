// The library's one export: a fresh simulated SDK object per call.
#include "sim_sdk/sim_login_proxy.h"

#if defined(_WIN32)
#define SIM_SDK_EXPORT __declspec(dllexport)
#else
#define SIM_SDK_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SIM_SDK_EXPORT ILoginProxy* QUON_EXPORT_CALL GetIQN_PROXY_ZEMLogin() {
  // Nothing may cross the C boundary as an exception; a null result is the
  // factory's way to say no.
  try {
    return new zemsim::SimLoginProxy();
  } catch (...) {
    return nullptr;
  }
}
