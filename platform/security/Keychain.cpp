/*
 * Each keychain call becomes one lambda run by KeychainFile::transact, which passes it a freshly
 * read copy of the items and stores that copy only when the lambda sets `write` and returns
 * Success. A lambda can thus change items as it goes and still back out by returning another
 * status. No items are kept between calls. The lambdas run with the file's locks held, so they
 * must not call back into the same Keychain.
 */
#include "platform/security/Keychain.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

namespace {

bool hasDuplicateKey(const std::vector<KeychainItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::size_t j = i + 1; j < items.size(); ++j)
      if (items[i].attributes.samePrimaryKey(items[j].attributes)) return true;
  return false;
}

}  // namespace

Keychain& Keychain::shared() { return Process::current().singleton<Keychain>(); }

Keychain::Keychain(Process& process) : Keychain(process.deviceRoot() / "keychain" / "keychain.json") {}

Keychain::Keychain(std::filesystem::path file) : file_(std::move(file)) {}

KeychainStatus Keychain::add(const KeychainItem& item) {
  if (!item.attributes.wellFormed()) return KeychainStatus::Param;
  return file_.transact([&](std::vector<KeychainItem>& items, bool& write) {
    for (const KeychainItem& existing : items)
      if (existing.attributes.samePrimaryKey(item.attributes)) return KeychainStatus::DuplicateItem;
    // Appending keeps the list in order of adding, which lets query stop at its first match to
    // give the earliest one.
    items.push_back(item);
    if (!items.back().attributes.accessible) items.back().attributes.accessible = KeychainAccessibility::WhenUnlocked;
    write = true;
    return KeychainStatus::Success;
  });
}

KeychainMatch Keychain::query(const KeychainAttributes& query, KeychainMatchLimit limit) const {
  KeychainMatch match;
  match.status = file_.transact([&](std::vector<KeychainItem>& items, bool&) {
    for (KeychainItem& item : items) {
      if (!query.matches(item.attributes)) continue;
      // Moving out of the loaded copy is fine because `write` stays false, so the copy is dropped
      // and not stored.
      match.items.push_back(std::move(item));
      if (limit == KeychainMatchLimit::One) break;
    }
    return match.items.empty() ? KeychainStatus::ItemNotFound : KeychainStatus::Success;
  });
  if (!match.found()) match.items.clear();
  return match;
}

// Changing a key attribute on several matches can collide: with accounts "a" and "b" under one
// service, a query for that service setting account to "c" gives both the same key.
KeychainStatus Keychain::update(const KeychainAttributes& query, const KeychainItem& changes) {
  if ((changes.attributes.empty() && !changes.data) || !changes.attributes.wellFormed())
    return KeychainStatus::Param;
  return file_.transact([&](std::vector<KeychainItem>& items, bool& write) {
    bool any = false;
    for (KeychainItem& item : items) {
      if (!query.matches(item.attributes)) continue;
      changes.attributes.applyTo(item.attributes);
      if (changes.data) item.data = changes.data;
      any = true;
    }
    if (!any) return KeychainStatus::ItemNotFound;
    // The items are a fresh copy of the file, so refusing here changes nothing stored.
    if (hasDuplicateKey(items)) return KeychainStatus::DuplicateItem;
    write = true;
    return KeychainStatus::Success;
  });
}

KeychainStatus Keychain::remove(const KeychainAttributes& query) {
  return file_.transact([&](std::vector<KeychainItem>& items, bool& write) {
    // remove_if keeps the order of the items that stay. A query with no attributes matches every
    // item, so it empties the keychain.
    auto kept = std::remove_if(items.begin(), items.end(),
                               [&](const KeychainItem& item) { return query.matches(item.attributes); });
    if (kept == items.end()) return KeychainStatus::ItemNotFound;
    items.erase(kept, items.end());
    write = true;
    return KeychainStatus::Success;
  });
}

// Gives nullopt alike for no match, a file that failed to load and an item without data.
std::optional<Bytes> Keychain::password(std::string_view service, std::string_view account) const {
  KeychainAttributes q;
  q.service = std::string(service);
  q.account = std::string(account);
  KeychainMatch match = query(q);
  if (!match.found()) return std::nullopt;
  return match.items.front().data;
}

KeychainStatus Keychain::setPassword(std::string_view service, std::string_view account, ByteView data) {
  KeychainItem item;
  item.attributes.service = std::string(service);
  item.attributes.account = std::string(account);
  if (!item.attributes.wellFormed()) return KeychainStatus::Param;
  item.data = data.toBytes();
  // One transaction, so a second writer cannot slip in between the look and the add.
  return file_.transact([&](std::vector<KeychainItem>& items, bool& write) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const KeychainItem& existing) { return item.attributes.matches(existing.attributes); });
    if (it != items.end()) {
      it->data = item.data;
    } else {
      // Set only after the search, since item.attributes is also the query: with it set earlier,
      // an AfterFirstUnlock item would not match and a second item with its key would be added.
      item.attributes.accessible = KeychainAccessibility::WhenUnlocked;
      items.push_back(std::move(item));
    }
    write = true;
    return KeychainStatus::Success;
  });
}

}  // namespace platform
