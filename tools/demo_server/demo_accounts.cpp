// Seed data of the demo server.
#include "demo_server/demo_accounts.h"

namespace zemdemo {

// Builds the fixed account table on the first call and returns the same list from then on. The
// static lives until the program exits, so callers may keep the reference.
const std::vector<DemoAccount>& DemoAccounts() {
  static const std::vector<DemoAccount> accounts = {
      {10001, "alice", "alice-pass", "e32bd4da70c88e0faa434e00806b31d44821eb72", "13800000001",
       "alice@demo.invalid", false},
      {10002, "bob", "bob-pass", "79e414d86a2636ee61c7aa1d71d34b5f3e193ce8", "13800000002",
       "bob@demo.invalid", false},
      {10003, "carol", "carol-pass", "70e0861aceb439ab126b17ad83dd39a5b0d8d99b", "13800000003",
       "carol@demo.invalid", true},
  };
  return accounts;
}

}  // namespace zemdemo
