// Equality and printing of the objects nested in notification records, from their field tables.
#include "zemauth/record_fields.h"

namespace zemauth {
namespace {

// The table passes each field as a member pointer, so a field added there is compared without a
// change here. After the first difference the remaining fields are still visited but no longer
// compared.
template <class T>
bool sameAs(const T& a, const T& b) {
  bool same = true;
  T::forEachField(
      [&](const char*, const char*, auto member, auto) { same = same && a.*member == b.*member; });
  return same;
}

template <class T>
void print(const T& value, std::ostream* os) {
  // Starts as the opening brace and becomes a comma after the first field, giving output like
  // {name value, name value}.
  const char* separator = "{";
  T::forEachField([&](const char* name, const char*, auto member, auto) {
    *os << separator << name << " " << ::testing::PrintToString(value.*member);
    separator = ", ";
  });
  *os << "}";
}

}  // namespace

bool operator==(const NextVerify& a, const NextVerify& b) { return sameAs(a, b); }
bool operator==(const ThirdPartyInfo& a, const ThirdPartyInfo& b) { return sameAs(a, b); }
bool operator==(const VQUserInfo& a, const VQUserInfo& b) { return sameAs(a, b); }
void PrintTo(const NextVerify& value, std::ostream* os) { print(value, os); }
void PrintTo(const ThirdPartyInfo& value, std::ostream* os) { print(value, os); }
void PrintTo(const VQUserInfo& value, std::ostream* os) { print(value, os); }

}  // namespace zemauth
