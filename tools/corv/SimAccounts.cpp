/*
 * Keeps the simulated accounts in an XML property list inside the bundle directory, with one
 * function to write it and one to read it back. Both use the same file name and keys, so a key
 * changed in one must change in the other. The writer reports failure as text, the reader as an
 * empty optional.
 */
#include "tools/corv/SimAccounts.h"

#include <filesystem>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace corv {

std::string writeSimAccounts(const std::string& bundleDir, const SimAccounts& accounts) {
  platform::Value list = platform::Value::array();
  for (const SimAccounts::Account& account : accounts.accounts)
    list.push(platform::Value{{"name", account.name}, {"password", account.password}});
  platform::Value subs = platform::Value::array();
  for (const std::string& sub : accounts.subAccounts) subs.push(sub);
  const platform::Value file = {
      {"accounts", list}, {"realName", accounts.realName}, {"idNumber", accounts.idNumber}, {"subAccounts", subs}};
  // An empty string returned from here on means success; any other text says which path failed.
  const std::filesystem::path path = std::filesystem::path(bundleDir) / kSimAccountsFile;
  auto bytes = platform::PropertyList::write(file, platform::PropertyListFormat::XML);
  if (!bytes) return "cannot encode " + path.string();
  auto written = platform::writeFileAtomically(path, bytes->data(), bytes->size());
  if (!written) return "cannot write " + path.string() + ": " + written.error().description;
  return {};
}

std::optional<SimAccounts> readSimAccounts(const std::string& bundleDir) {
  auto read = platform::PropertyList::readFile(std::filesystem::path(bundleDir) / kSimAccountsFile);
  // A file that cannot be read and one whose root is not a dictionary give the same answer,
  // nullopt.
  if (!read || !read->isDictionary()) return std::nullopt;
  SimAccounts accounts;
  // at() of anything but an array reads as none, so a damaged list names no account.
  const platform::Value& list = (*read)["accounts"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const platform::Value& entry = list.at(i);
    // An entry without a name is dropped, though the writer stores it: names "a", "" and "b" come
    // back as two accounts.
    if (!entry["name"].stringValue().empty())
      accounts.accounts.push_back({entry["name"].stringValue(), entry["password"].stringValue()});
  }
  // At least one named account is required; real name, ID number and sub-accounts alone do not
  // make a result.
  if (accounts.accounts.empty()) return std::nullopt;
  accounts.realName = (*read)["realName"].stringValue();
  accounts.idNumber = (*read)["idNumber"].stringValue();
  const platform::Value& subs = (*read)["subAccounts"];
  // Empty sub-account names are skipped, and a list left with none is still accepted.
  for (std::size_t i = 0; i < subs.size(); ++i)
    if (!subs.at(i).stringValue().empty()) accounts.subAccounts.push_back(subs.at(i).stringValue());
  return accounts;
}

}  // namespace corv
