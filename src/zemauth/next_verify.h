// One secondary-verification strategy offered with a login or SMS result.
#pragma once

#include <cstdint>
#include <string>

#include "zemauth/record.h"

namespace zemauth {

#define ZEMAUTH_NEXT_VERIFY_FIELDS(X)                                                        \
  X(std::int32_t, strategy, "strategy", NumberFromText) /* 64: a web-page check */           \
  X(std::string, select_title, "select_title", Text)                                         \
  X(std::string, prompt_title, "prompt_title", Text)                                         \
  X(std::string, prompt_content, "prompt_content", Text)                                     \
  X(std::int32_t, data_type, "data_type", NumberFromText) /* 4: `data` is a web address */   \
  X(std::string, data, "data", Text)                                                         \
  X(std::int32_t, box_high, "box_high", Integer) /* a JSON number, unlike the codes above */ \
  X(std::int32_t, box_length, "box_length", Integer)

class NextVerify {
 public:
  ZEMAUTH_FIELDS(NextVerify, ZEMAUTH_NEXT_VERIFY_FIELDS)
};

namespace rules {
// The strategies of list member "next_verify", in list order. A rejected member
// is reported as "next_verify.<member>".
using NextVerifyList = ListOf<NextVerify>;
// The same for SMS results, which leave "data_type" at 0.
using NextVerifyListWithoutDataType = ListOf<NextVerify, AllButDataType>;
}  // namespace rules

}  // namespace zemauth
