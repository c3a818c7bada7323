// The seam through which the wrapper reaches modules and debug output, so tests
// can stand in for the operating system.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace ZemLogin::platform {

class ModuleSystem {
 public:
  virtual ~ModuleSystem() = default;

  virtual const Conventions& Names() const = 0;
  virtual std::optional<std::u16string> LoadedModulePath(const std::u16string& fileName) = 0;
  virtual ModuleHandle LoadLibraryAtPath(const std::u16string& path) = 0;
  virtual ModuleHandle LoadLibraryFromSystem(const std::u16string& fileName) = 0;
  virtual void* FindExport(ModuleHandle module, const char* name) = 0;
  virtual void FreeModule(ModuleHandle module) = 0;
  virtual void WriteDebugLine(const std::u16string& line) = 0;
  // What went wrong with a load, for the diagnostic of a failed initialisation.
  // A stand-in that scripts no failures may keep these: they know nothing.
  virtual LoadFailure LastLoadFailure() { return {}; }
  virtual ImageKind InspectImage(const std::u16string&) { return ImageKind::kUnreadable; }
  virtual bool FailedOnDependency(const LoadFailure&, const std::u16string&) { return false; }
};

// The operating system's own modules and debug output.
std::shared_ptr<ModuleSystem> NativeModuleSystem();

}  // namespace ZemLogin::platform
