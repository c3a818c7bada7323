// Storage for the fixture texts shared by the record tests.
#include "zemauth/fixture_registry.h"

namespace zemauth_test {
namespace {

std::vector<std::string>& registry() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

std::string fixture(std::string text) {
  registry().push_back(text);
  return text;
}

const std::vector<std::string>& allFixtures() { return registry(); }

}  // namespace zemauth_test
