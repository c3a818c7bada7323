// File names of the bridge and the SDK library on Windows.
#include "platform/platform.h"

namespace ZemLogin::platform {

const Conventions& NativeConventions() {
  static const Conventions conventions{u"Kelvara.dll", u"quonzem.dll", u'\\'};
  return conventions;
}

}  // namespace ZemLogin::platform
