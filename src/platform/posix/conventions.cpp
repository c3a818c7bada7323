// File names of the POSIX stand-in for the bridge and the SDK library.
#include "platform/platform.h"

namespace ZemLogin::platform {

const Conventions& NativeConventions() {
  static const Conventions conventions{u"libKelvara.so", u"libquonzem.so", u'/'};
  return conventions;
}

}  // namespace ZemLogin::platform
