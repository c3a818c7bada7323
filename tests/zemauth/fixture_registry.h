// Notification texts used by the record tests, collected so one property can run over all of them.
#pragma once

#include <string>
#include <vector>

namespace zemauth_test {

// Records `text` among all fixtures and returns it. Tables call it while they are
// initialised, so every fixture is known before the first test runs.
std::string fixture(std::string text);

// Every text passed to fixture(), in order of registration.
const std::vector<std::string>& allFixtures();

}  // namespace zemauth_test
