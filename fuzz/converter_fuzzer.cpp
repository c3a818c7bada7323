// libFuzzer target: the notification converter on arbitrary bytes, against a
// second reading of the same text (notification_oracle.h). For every input:
//   - the converter returns a record exactly when the text parses and names a
//     command of the command table, and the record is of that command's kind;
//   - it throws ConversionError exactly when the oracle's reader finds a member
//     the reading rules reject, naming that command and the first such member;
//   - every field of the record (nested objects and lists included) equals the
//     oracle's value, a missing payload giving what the kind's MissingPayload says,
//     and an SMS result's strategies have data type 0 whatever its table says;
//   - the record keeps its text, its version and its root as parsed, and a
//     copy made as its kind keeps its command code;
//   - a default envelope reading the text gets the oracle's command, version
//     and root, and a record made from it reads the same fields when handed a
//     text of its own (which it must not read).
// Any other exception, a crash or a disagreement is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include <json/value.h>

#include "notification_oracle.h"
#include "zemauth/auth_event_converter.h"

namespace {

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "converter_fuzzer: %s\n", what.c_str());
  std::abort();
}

template <class Kind>
void CheckRecord(const std::string& text, const oracle::Envelope& envelope,
                 const zemauth::AuthBaseEvent& read) {
  const std::string kind = std::to_string(Kind::kCode);
  oracle::Reading reading;
  const Kind expected = oracle::ExpectRecord<Kind>(envelope, reading);

  zemauth::AuthEventPtr record;
  try {
    record = zemauth::AuthEventConverter::toAuthEvent(text);
  } catch (const zemauth::ConversionError& error) {
    if (!reading.rejected) {
      Finding("command " + kind + ": member \"" + error.member() +
              "\" rejected, which the rules accept");
    }
    if (error.command() != Kind::kCode) {
      Finding("command " + kind + ": the conversion error names command " +
              std::to_string(error.command()));
    }
    if (error.member() != reading.member) {
      Finding("command " + kind + ": the conversion error names member \"" + error.member() +
              "\" instead of \"" + reading.member + "\"");
    }
    return;
  }
  if (!record) Finding("command " + kind + ": no record");
  if (reading.rejected)
    Finding("command " + kind + ": member \"" + reading.member +
            "\" accepted, which the rules reject");
  const Kind* actual = zemauth::as<Kind>(*record);
  if (actual == nullptr) Finding("command " + kind + ": a record of another kind");
  if (actual->op_cmd != Kind::kCode) Finding("command " + kind + ": the record's op_cmd differs");
  if (actual->json_ver != envelope.version)
    Finding("command " + kind + ": json_ver " + std::to_string(actual->json_ver));
  if (actual->jsonText != text) Finding("the record does not hold the text it was given");
  // Its root exactly as parsed: reading adds no members.
  if (!(actual->getParentJsonObject() == envelope.root))
    Finding("the record's root differs from the parsed text");
  std::string where;
  if (!oracle::SameFields(*actual, expected, where))
    Finding("command " + kind + ": field " + where + " differs");
  // The SMS results' strategies leave their data type unread, whatever the table's rule says.
  if constexpr (std::is_same_v<Kind, zemauth::SendSmsEvent>) {
    for (const zemauth::NextVerify& strategy : actual->next_verify) {
      if (strategy.data_type != 0) Finding("an SMS result's strategy has a data type");
    }
  }
  // The same reading step by step, the record handed a text it must not read.
  Kind direct(read);
  direct.unmarshall(std::string());
  if (!oracle::SameFields(direct, expected, where))
    Finding("command " + kind + ": read step by step, field " + where + " differs");
  // Copying a record as its kind keeps every field and its code.
  const Kind copy(*actual);
  if (copy.op_cmd != Kind::kCode) Finding("a copy changed the command code");
  if (!oracle::SameFields(copy, expected, where))
    Finding("command " + kind + ": a copy's field " + where + " differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const oracle::Envelope envelope = oracle::ReadEnvelope(text);
  zemauth::AuthBaseEvent read;
  read.unmarshall(text);
  if (read.opCmd() != envelope.command || read.json_ver != envelope.version) {
    Finding("the envelope reads command " + std::to_string(read.opCmd()) + ", version " +
            std::to_string(read.json_ver));
  }
  if (read.jsonText != text) Finding("the envelope does not hold the text it read");
  if (!(read.parentJson == envelope.root)) Finding("the envelope's root differs from the text");

  bool known = false;
#define ZEMLOGIN_CHECK_KIND(code, payloadKey, Kind)   \
  if (!known && envelope.command == (code)) {         \
    known = true;                                     \
    CheckRecord<zemauth::Kind>(text, envelope, read); \
  }
  ZEMAUTH_COMMAND_TABLE(ZEMLOGIN_CHECK_KIND)
#undef ZEMLOGIN_CHECK_KIND

  if (!known) {
    zemauth::AuthEventPtr record;
    try {
      record = zemauth::AuthEventConverter::toAuthEvent(text);
    } catch (const zemauth::ConversionError& error) {
      Finding("a conversion error (member \"" + error.member() +
              "\") for a text naming no known command");
    }
    if (record)
      Finding("a record of command " + std::to_string(record->opCmd()) +
              " from a text naming none");
    return 0;
  }

  return 0;
}
