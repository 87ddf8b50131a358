/*
 * Keeps settings in two in-memory maps guarded by one mutex, the app's own values and the
 * registered fallbacks, and saves just the first. The constructor fills it from the property list;
 * the typed getters take a copy through objectForKey and convert that. Setters change the map and
 * raise dirty_, and synchronize or the destructor passes pending changes to writeLocked, which
 * clears the flag once the file is written.
 */
#include "platform/foundation/UserDefaults.h"

#include <system_error>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

constexpr const char* kUserDefaultsTag = "UserDefaults";

// Property lists have no null: containers keep only real values.
Value withoutNulls(const Value& v) {
  // Recurses through containers, so [1, null, 2] becomes [1, 2] with later elements moving down,
  // and a container that held nothing but nulls stays as an empty one.
  if (const Dictionary* d = v.isDictionary() ? &v.asDictionary() : nullptr) {
    Dictionary out;
    for (const auto& [key, item] : *d)
      if (!item.isNoneOrNull()) out.emplace(key, withoutNulls(item));
    return Value(std::move(out));
  }
  if (v.isArray()) {
    Array out;
    for (const Value& item : v.asArray())
      if (!item.isNoneOrNull()) out.push_back(withoutNulls(item));
    return Value(std::move(out));
  }
  return v;
}

}  // namespace

UserDefaults::UserDefaults(Process& process)
    : path_(process.containerDir() / "Library" / "Preferences" / (process.bundleId() + ".plist")) {
  // Runs without the mutex, since no other thread can reach the object while it is being
  // constructed.
  load();
}

UserDefaults::~UserDefaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (dirty_ && !writeLocked()) log(kUserDefaultsTag, "changes not saved at exit: " + path_.string());
}

UserDefaults& UserDefaults::standardUserDefaults() { return Process::current().singleton<UserDefaults>(); }

void UserDefaults::load() {
  Result<Value> v = PropertyList::readFile(path_);
  if (v && v->isDictionary()) {
    values_ = v->asDictionary();
    return;
  }
  // No file yet is an ordinary first launch: both maps stay empty and nothing is logged or moved.
  if (!v && isMissingFile(v.error())) return;
  // The next save would replace the file: what it holds is kept for whoever can read it.
  const std::string problem = v ? path_.string() + " does not hold a dictionary" : v.error().description;
  // The move happens inside this log argument, so dropping the log call would also leave the
  // damaged file in the way of the next save.
  log(kUserDefaultsTag,
      "damaged preferences (" + problem + ") " + keepDamagedFileAside(path_) + "; the app starts with none");
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock, so the caller holds no reference into a map another thread
  // may change. A stored false or 0 still hides the registered value.
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  if (auto it = registered_.find(key); it != registered_.end()) return it->second;
  return Value();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return *v.string();
  // isNumber() includes booleans, so a stored true reads as "1".
  if (v.isNumber()) return v.stringValue();
  return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).integerValue(); }

bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }

double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }

std::optional<Bytes> UserDefaults::dataForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (!v.isData()) return std::nullopt;
  return *v.data();
}

Value UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return v.isDictionary() ? v : Value();
}

Value UserDefaults::arrayForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return v.isArray() ? v : Value();
}

bool UserDefaults::setObject(const Value& value, std::string_view key) {
  if (value.isNoneOrNull()) {
    removeObjectForKey(key);
    return true;
  }
  Value stored = withoutNulls(value);
  // Wrapping the value in a one-entry dictionary puts the key through the same check, before the
  // map is touched.
  if (auto representable = PropertyList::isRepresentable(Value{{std::string(key), stored}}, PropertyListFormat::Binary);
      !representable) {
    log(kUserDefaultsTag, "refused to store \"" + std::string(key) + "\": " + representable.error().description);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  values_[std::string(key)] = std::move(stored);
  dirty_ = true;
  return true;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only a real removal marks the store dirty; a registered value for the key then shows through
  // again.
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [key, value] : defaults) registered_[key] = value;
}

bool UserDefaults::synchronize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !dirty_ || writeLocked();
}

// The caller must hold mutex_, which is not recursive and so cannot be locked again here. Each
// save writes the whole of values_.
bool UserDefaults::writeLocked() {
  auto bytes = PropertyList::write(Value(values_), PropertyListFormat::Binary);
  if (!bytes) {
    log(kUserDefaultsTag, "cannot save preferences: " + bytes.error().description);
    return false;
  }
  if (Result<void> written = writeFileAtomically(path_, bytes->data(), bytes->size(), 0600); !written) {
    log(kUserDefaultsTag, "cannot save preferences: " + written.error().description);
    return false;
  }
  // Reached only after a successful write, so a failure leaves the changes pending for the next
  // synchronize() or the destructor.
  dirty_ = false;
  return true;
}

}  // namespace platform
