// The accounts that a bundle's simulated servers accept, in a small file beside the
// bundle's configuration: `corv sim` writes it, and `corv run` reads it to tell the
// player how to log in. A bundle without it points at servers that decide for
// themselves.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corv {

struct SimAccounts {
  struct Account {
    std::string name;
    std::string password;
  };
  std::vector<Account> accounts;
  // What the real-name form takes, when the servers ask for it after a login.
  std::string realName;
  std::string idNumber;
  // The sub-accounts the first account picks from after its login.
  std::vector<std::string> subAccounts;
};

inline constexpr const char* kSimAccountsFile = "SimAccounts.plist";

// Writes the file into the bundle directory; an error text, empty when written.
std::string writeSimAccounts(const std::string& bundleDir, const SimAccounts& accounts);
// The bundle's file; nothing when it has none, or one that names no account.
std::optional<SimAccounts> readSimAccounts(const std::string& bundleDir);

}  // namespace corv
