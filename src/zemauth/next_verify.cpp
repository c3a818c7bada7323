// Reading the "next_verify" list shared by login and SMS results.
#include "zemauth/next_verify.h"

#include "zemauth/member_reading.h"

namespace zemauth {

// Builds one NextVerify per element of "next_verify", in list order, through readList; a missing
// or null list gives an empty vector. strategy must be text such as "64", while box_high must be a
// JSON number, true, false or null, so "300" there throws.
std::vector<NextVerify> readNextVerifyList(const Json::Value& payload, DataTypeMember dataType) {
  using namespace reading;
  return readList<NextVerify>(payload, "next_verify", [dataType](const Json::Value& element) {
    NextVerify entry;
    entry.strategy = numberFromTextOf(element, "strategy");
    entry.select_title = textOf(element, "select_title");
    entry.prompt_title = textOf(element, "prompt_title");
    entry.prompt_content = textOf(element, "prompt_content");
    // Left unread for SMS results, so data_type keeps its initial 0 and a value textOf would
    // reject cannot fail the list.
    if (dataType == DataTypeMember::Read) entry.data_type = numberFromTextOf(element, "data_type");
    entry.data = textOf(element, "data");
    entry.box_high = integerOf(element, "box_high");
    entry.box_length = integerOf(element, "box_length");
    return entry;
  });
}

}  // namespace zemauth
