// One secondary-verification strategy offered with a login or SMS result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

namespace zemauth {

class NextVerify {
public:
  int32_t strategy = 0;        // 64: a web-page check
  std::string select_title;
  std::string prompt_title;
  std::string prompt_content;
  int32_t data_type = 0;       // 4: `data` is a web address
  std::string data;
  int32_t box_high = 0;        // travels as a JSON number, unlike the two codes above
  int32_t box_length = 0;
};

// Whether an element's "data_type" is read; SMS results leave it at 0.
enum class DataTypeMember { Read, Ignored };

// The strategies of list member "next_verify" of `payload`, in list order. A
// rejected member is reported as "next_verify.<member>".
std::vector<NextVerify> readNextVerifyList(const Json::Value& payload, DataTypeMember dataType);

}  // namespace zemauth
