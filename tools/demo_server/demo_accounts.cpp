// Seed data of the demo server.
#include "demo_server/demo_accounts.h"

namespace zemdemo {

const std::vector<DemoAccount>& DemoAccounts() {
  static const std::vector<DemoAccount> accounts = {
      {10001, "alice", "alice-pass", "13800000001", "alice@demo.invalid", false},
      {10002, "bob", "bob-pass", "13800000002", "bob@demo.invalid", false},
      {10003, "carol", "carol-pass", "13800000003", "carol@demo.invalid", true},
  };
  return accounts;
}

}  // namespace zemdemo
