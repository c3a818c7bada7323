// The native ModuleSystem: forwards to the platform backend compiled in.
#include "platform/module_system.h"

namespace ZemLogin::platform {
namespace {

// Holds no state of its own, so one instance can serve every caller.
class NativeModules final : public ModuleSystem {
 public:
  const Conventions& Names() const override { return NativeConventions(); }
  std::optional<std::u16string> LoadedModulePath(const std::u16string& fileName) override {
    // The platform:: qualifier is essential in these forwarders: inside the class the bare name
    // finds the member itself, which would call itself without end.
    return platform::LoadedModulePath(fileName);
  }
  ModuleHandle LoadLibraryAtPath(const std::u16string& path) override {
    return platform::LoadLibraryAtPath(path);
  }
  ModuleHandle LoadLibraryFromSystem(const std::u16string& fileName) override {
    return platform::LoadLibraryFromSystem(fileName);
  }
  void* FindExport(ModuleHandle module, const char* name) override {
    return platform::FindExport(module, name);
  }
  void FreeModule(ModuleHandle module) override { platform::FreeModule(module); }
  void WriteDebugLine(const std::u16string& line) override { platform::WriteDebugLine(line); }
  // Has to be called right after the failed load and on the same thread, as the backend reports
  // that thread's last failure.
  LoadFailure LastLoadFailure() override { return platform::LastLoadFailure(); }
  ImageKind InspectImage(const std::u16string& path) override {
    return platform::InspectImage(path);
  }
  bool FailedOnDependency(const LoadFailure& failure, const std::u16string& path) override {
    return platform::FailedOnDependency(failure, path);
  }
};

}  // namespace

std::shared_ptr<ModuleSystem> NativeModuleSystem() {
  // Created on the first call, and C++ makes that initialisation thread-safe. Later calls return
  // another shared_ptr to the same object.
  static const std::shared_ptr<ModuleSystem> modules = std::make_shared<NativeModules>();
  return modules;
}

}  // namespace ZemLogin::platform
