// Turning one notification text into one typed record: the entry point for callers.
#pragma once

#include <string>

#include "zemauth/account_events.h"
#include "zemauth/auth_base_event.h"
#include "zemauth/auth_error.h"
#include "zemauth/auth_event_ptr.h"
#include "zemauth/command_table.h"
#include "zemauth/conversion_error.h"
#include "zemauth/login_event.h"
#include "zemauth/next_verify.h"
#include "zemauth/session_events.h"
#include "zemauth/sms_events.h"

namespace zemauth {

class AuthEventConverter {
 public:
  // Parses `text` (up to its first NUL), picks the record kind by "op_cmd" and
  // fills the record from its payload. Returns null when the text does not parse,
  // names no command, or names one outside the command table; parser errors never
  // escape. Throws ConversionError (with command() filled in) when a payload
  // member holds a value its rule rejects; no partly read record survives. Memory
  // exhaustion is passed on as std::bad_alloc.
  static AuthEventPtr toAuthEvent(const std::string& text);
  // The same, keeping `text` itself in the record (jsonText) instead of a copy.
  static AuthEventPtr toAuthEvent(std::string&& text);
  // The same for a NUL-terminated text, read where it is and not kept: the
  // record's jsonText is empty. For a caller that reads only the fields.
  static AuthEventPtr toAuthEventWithoutText(const char* text);
};

}  // namespace zemauth
