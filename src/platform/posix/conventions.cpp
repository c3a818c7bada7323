// File names of the POSIX stand-in for the bridge and the SDK library. The
// bridge is found by this name or a versioned one (its SONAME libKelvara.so.1).
#include "platform/platform.h"

namespace ZemLogin::platform {

const Conventions& NativeConventions() {
  static const Conventions conventions{u"libKelvara.so", u"libquonzem.so", u'/'};
  return conventions;
}

}  // namespace ZemLogin::platform
