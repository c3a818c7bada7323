// The converter and the deleter: the two places that switch on the command table.
#include "zemauth/auth_event_converter.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace zemauth {
namespace {

#define ZEMAUTH_CHECK_KIND(code, payloadKey, Kind)                                     \
  static_assert(std::is_base_of_v<Record<Kind>, Kind> && !std::is_polymorphic_v<Kind>, \
                #Kind " must be a plain record");
ZEMAUTH_COMMAND_TABLE(ZEMAUTH_CHECK_KIND)
#undef ZEMAUTH_CHECK_KIND

template <class Kind>
AuthEventPtr buildRecord(AuthBaseEvent&& envelope) {
  // The envelope is a temporary of the conversion: moving it into the record is
  // indistinguishable from copying it, and saves duplicating text and root.
  auto record = std::make_unique<Kind>(std::move(envelope));
  try {
    record->unmarshall(record->jsonText);
  } catch (const ConversionError& error) {
    throw error.forCommand(Kind::kCode);  // `record` destroys the partly read record
  }
  return AuthEventPtr(record.release());
}

AuthEventPtr recordOf(AuthBaseEvent&& envelope) {
  switch (envelope.opCmd()) {
#define ZEMAUTH_BUILD_CASE(code, payloadKey, Kind) \
  case code:                                       \
    return buildRecord<Kind>(std::move(envelope));
    ZEMAUTH_COMMAND_TABLE(ZEMAUTH_BUILD_CASE)
#undef ZEMAUTH_BUILD_CASE
    default:
      return AuthEventPtr();
  }
}

}  // namespace

AuthEventPtr AuthEventConverter::toAuthEvent(const std::string& text) {
  AuthBaseEvent envelope;
  envelope.unmarshall(text);
  return recordOf(std::move(envelope));
}

AuthEventPtr AuthEventConverter::toAuthEvent(std::string&& text) {
  AuthBaseEvent envelope;
  envelope.unmarshall(std::move(text));
  return recordOf(std::move(envelope));
}

AuthEventPtr AuthEventConverter::toAuthEventWithoutText(const char* text) {
  AuthBaseEvent envelope;
  envelope.unmarshallWithoutText(text);
  return recordOf(std::move(envelope));
}

void AuthEventDeleter::operator()(AuthBaseEvent* event) const noexcept {
  if (event == nullptr) return;
  switch (event->kind()) {
#define ZEMAUTH_DELETE_CASE(code, payloadKey, Kind) \
  case code:                                        \
    delete static_cast<Kind*>(event);               \
    return;
    ZEMAUTH_COMMAND_TABLE(ZEMAUTH_DELETE_CASE)
#undef ZEMAUTH_DELETE_CASE
    default:
      delete event;
      return;
  }
}

}  // namespace zemauth
