// libFuzzer target: the notification converter on arbitrary bytes. Every record
// it returns is read whole and destroyed as its kind; ConversionError is a normal
// outcome, any other exception or a crash is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <json/value.h>

#include "zemauth/auth_event_converter.h"
#include "zemauth/notification_parser.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "converter_fuzzer: %s\n", what);
  std::abort();
}

// Copying a record as its kind reads every field it has.
template <class Kind>
bool ReadAsKind(const zemauth::AuthBaseEvent& record) {
  const Kind* kind = zemauth::as<Kind>(record);
  if (kind == nullptr) return false;
  const Kind copy(*kind);
  if (copy.op_cmd != Kind::kCode) Finding("a copy changed the command code");
  return true;
}

void ReadWhole(const zemauth::AuthBaseEvent& record) {
  bool known = false;
#define ZEMLOGIN_READ_KIND(code, payloadKey, Kind) known = known || ReadAsKind<zemauth::Kind>(record);
  ZEMAUTH_COMMAND_TABLE(ZEMLOGIN_READ_KIND)
#undef ZEMLOGIN_READ_KIND
  if (!known) Finding("a record whose op_cmd is outside the command table");
}

bool InTable(int command) {
#define ZEMLOGIN_IS_CODE(code, payloadKey, Kind) if (command == (code)) return true;
  ZEMAUTH_COMMAND_TABLE(ZEMLOGIN_IS_CODE)
#undef ZEMLOGIN_IS_CODE
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zemauth::AuthEventPtr record;
  try {
    record = zemauth::AuthEventConverter::toAuthEvent(text);
  } catch (const zemauth::ConversionError& error) {
    if (!InTable(error.command())) Finding("a conversion error without its command code");
    if (error.member().empty()) Finding("a conversion error naming no member");
    return 0;
  }
  if (!record) return 0;
  ReadWhole(*record);
  if (record->jsonText != text) Finding("the record does not hold the text it was given");
  // Reading never adds members to the root: it still equals a fresh parse.
  Json::Value fresh;
  if (!zemauth::parseNotification(text, fresh)) Finding("a record from text that does not parse");
  if (!(record->getParentJsonObject() == fresh)) Finding("reading the record changed its root");
  return 0;
}
