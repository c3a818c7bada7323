// A ModuleSystem for lifecycle tests: scripted module paths and loads, with
// every call recorded. Loads can be forwarded to the real platform so the SDK
// test double can be bound from any pretend folder.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/module_system.h"
#include "platform/platform.h"

namespace ZemLogin::testing {

class FakeModuleSystem final : public platform::ModuleSystem {
 public:
  explicit FakeModuleSystem(platform::Conventions names) : names_(std::move(names)) {}

  // Windows-style names, as the deployed bridge sees them.
  static platform::Conventions WindowsNames() { return {u"Kelvara.dll", u"quonzem.dll", u'\\'}; }

  // What the scripted platform does.
  std::optional<std::u16string> bridgePath;     // nullopt: the bridge module is not loaded
  platform::ModuleHandle loadResult = nullptr;  // returned by both loads unless forwarding
  bool forwardLoadsTo = false;                  // load `realLibrary` through the real platform
  std::u16string realLibrary;
  bool loadAskedPaths = false;   // load the very path asked for, through the real platform
  void* exportResult = nullptr;  // returned by FindExport unless forwarding

  // What the wrapper asked for.
  std::vector<std::u16string> loadedAtPath;
  std::vector<std::u16string> loadedFromSystem;
  std::vector<platform::ModuleHandle> freed;
  std::vector<std::u16string> debugLines;
  std::vector<std::u16string> modulePathQueries;

  const platform::Conventions& Names() const override { return names_; }
  std::optional<std::u16string> LoadedModulePath(const std::u16string& fileName) override {
    modulePathQueries.push_back(fileName);
    return bridgePath;
  }
  platform::ModuleHandle LoadLibraryAtPath(const std::u16string& path) override {
    loadedAtPath.push_back(path);
    if (loadAskedPaths) return platform::LoadLibraryAtPath(path);
    return Load();
  }
  platform::ModuleHandle LoadLibraryFromSystem(const std::u16string& fileName) override {
    loadedFromSystem.push_back(fileName);
    return Load();
  }
  void* FindExport(platform::ModuleHandle module, const char* name) override {
    return Real() ? platform::FindExport(module, name) : exportResult;
  }
  void FreeModule(platform::ModuleHandle module) override {
    freed.push_back(module);
    if (Real()) platform::FreeModule(module);
  }
  platform::LoadFailure LastLoadFailure() override {
    return Real() ? platform::LastLoadFailure() : platform::LoadFailure{};
  }
  platform::ImageKind InspectImage(const std::u16string& path) override {
    return Real() ? platform::InspectImage(path) : platform::ImageKind::kUnreadable;
  }
  bool FailedOnDependency(const platform::LoadFailure& failure,
                          const std::u16string& path) override {
    return Real() && platform::FailedOnDependency(failure, path);
  }
  // The SDK's own threads write too: read `debugLines` once they have stopped.
  void WriteDebugLine(const std::u16string& line) override {
    const std::lock_guard<std::mutex> guard(debugLinesLock_);
    debugLines.push_back(line);
  }

 private:
  bool Real() const { return forwardLoadsTo || loadAskedPaths; }
  platform::ModuleHandle Load() {
    return forwardLoadsTo ? platform::LoadLibraryAtPath(realLibrary) : loadResult;
  }

  platform::Conventions names_;
  std::mutex debugLinesLock_;
};

// A platform whose loads bind the real SDK test double, whatever path is asked,
// with every debug line kept. The test must link the double, so it is loaded.
inline std::shared_ptr<FakeModuleSystem> PlatformWithDouble() {
  const platform::Conventions& names = platform::NativeConventions();
  auto modules = std::make_shared<FakeModuleSystem>(names);
  modules->bridgePath = std::u16string(u"pretend") + names.pathSeparator + u"folder" +
                        names.pathSeparator + names.bridgeModuleName;
  modules->forwardLoadsTo = true;
  modules->realLibrary = platform::LoadedModulePath(names.sdkLibraryName).value_or(u"");
  return modules;
}

}  // namespace ZemLogin::testing
