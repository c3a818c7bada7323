// A LoginWrapper whose bridge reaches modules and debug output through a
// ModuleSystem of the test's, for the white-box tests that script the platform
// and hear the events through the C++ layer, as a host does.
#pragma once

#include <memory>
#include <utility>

#include "platform/module_system.h"
#include "wrapper/c_interface.h"
#include "wrapper/wrapper_core.h"
#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {

class InjectedWrapper : public LoginWrapper {
 public:
  explicit InjectedWrapper(std::shared_ptr<platform::ModuleSystem> modules)
      : InjectedWrapper(new zemlogin_wrapper(std::move(modules))) {}

  // The implementation under the C interface, for what only the core offers.
  WrapperCore& core() { return m_handle->core; }
  zemlogin_wrapper* handle() { return m_handle; }

 private:
  explicit InjectedWrapper(zemlogin_wrapper* handle) : LoginWrapper(handle), m_handle(handle) {}

  zemlogin_wrapper* const m_handle;
};

}  // namespace ZemLogin::testing
