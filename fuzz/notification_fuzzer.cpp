// libFuzzer target: arbitrary bytes delivered through the callback sink to a
// wrapper with subscribers on every event. The host hears at most one event per
// notification; a payload the converter rejects gives exactly one log line; and
// nothing is ever contained at the sink (that would be an exception escaping the
// dispatcher).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/module_system.h"
#include "wrapper/zem_watcher.h"
#include "zemauth/auth_event_converter.h"
#include "wrapper/wrapper_core.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "notification_fuzzer: %s\n", what);
  std::abort();
}

// Loads nothing; a debug line means the sink or the dispatcher contained an exception.
class NoModules final : public ZemLogin::platform::ModuleSystem {
 public:
  const ZemLogin::platform::Conventions& Names() const override { return names_; }
  std::optional<std::u16string> LoadedModulePath(const std::u16string&) override { return std::nullopt; }
  ZemLogin::platform::ModuleHandle LoadLibraryAtPath(const std::u16string&) override { return nullptr; }
  ZemLogin::platform::ModuleHandle LoadLibraryFromSystem(const std::u16string&) override { return nullptr; }
  void* FindExport(ZemLogin::platform::ModuleHandle, const char*) override { return nullptr; }
  void FreeModule(ZemLogin::platform::ModuleHandle) override {}
  void WriteDebugLine(const std::u16string&) override { Finding("an exception was contained at the boundary"); }

 private:
  ZemLogin::platform::Conventions names_{u"Kelvara.dll", u"quonzem.dll", u'\\'};
};

struct Heard {
  int events = 0;
  int logLines = 0;
  std::size_t characters = 0;  // touches every argument text
};

void Touch(Heard& heard, const ZemLogin::HostString& text) {
  if (!text) Finding("an absent string reached the host");
  for (char16_t c : *text) heard.characters += c == 0 ? 1000000 : 1;
}

struct Host {
  std::shared_ptr<NoModules> modules = std::make_shared<NoModules>();
  ZemLogin::WrapperCore wrapper{modules};
  ZemLogin::ZEMWatcher sink{wrapper, modules};
  Heard heard;

  Host() {
    using ZemLogin::HostString;
    wrapper.OnAnonymousLoginFinish += [this](const HostString& uid) { Event({&uid}); };
    wrapper.OnRegisterFailed += [this](const HostString& desc, std::int32_t) { Event({&desc}); };
    wrapper.OnRegisterSuccess += [this](const HostString& uid) { Event({&uid}); };
    wrapper.OnKickOff += [this](const HostString& uid, std::int32_t, const HostString& tip) {
      Event({&uid, &tip});
    };
    wrapper.OnLoginFailed += [this](const HostString& type, const HostString& desc, std::int32_t) {
      Event({&type, &desc});
    };
    wrapper.OnLoginSuccess += [this](const HostString& type, std::int32_t, const HostString& vqid,
                                     const HostString& passport, const HostString& uid) {
      Event({&type, &vqid, &passport, &uid});
    };
    wrapper.OnSendSmsFailed += [this](const HostString& desc, std::int32_t) { Event({&desc}); };
    wrapper.OnJumpUrl += [this](const HostString& type, const HostString& url) { Event({&type, &url}); };
    wrapper.OnSDKLogMsg += [this](const HostString& line) {
      ++heard.logLines;
      Touch(heard, line);
    };
    wrapper.OnSendToServer += [](std::uint64_t, const HostString&) { Finding("a packet from a notification"); };
    wrapper.OnEventWSSeted += [](bool) { Finding("a network event from a notification"); };
  }

  void Event(std::initializer_list<const ZemLogin::HostString*> texts) {
    ++heard.events;
    for (const ZemLogin::HostString* text : texts) Touch(heard, *text);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host* host = new Host();  // kept for the whole run, as a host keeps its wrapper
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // What the converter makes of the text as the sink reads it: up to the first NUL.
  bool rejected = false;
  try {
    (void)zemauth::AuthEventConverter::toAuthEvent(std::string(bytes.c_str()));
  } catch (const zemauth::ConversionError&) {
    rejected = true;
  }

  host->heard = Heard{};
  host->sink.SendToApp(bytes.c_str(), static_cast<std::uint32_t>(size));
  const Heard& heard = host->heard;
  if (rejected && (heard.logLines != 1 || heard.events != 0)) {
    Finding("a rejected payload must give exactly one log line and no event");
  }
  if (!rejected && heard.logLines != 0) Finding("a log line for a notification that was read");
  if (heard.events > 1) Finding("more than one event for one notification");
  return 0;
}
