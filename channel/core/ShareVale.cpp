/*
 * Serves the shared state from three stores. Memory fields and cached configuration sit in one
 * struct guarded by mutex_; persisted properties go straight to the user defaults without that
 * lock; passwords go through the keychain helpers. The constructor moves passwords found in the
 * defaults into the keychain before the instance can be used. Password reads fall back to the
 * defaults when the keychain has no item, so a refused move loses nothing.
 */
#include "channel/core/ShareVale.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/config/ChannelConfig.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

namespace channel {

namespace {

// These three fields identify an item. Reading, updating and removing build their query here, so
// they address the same item; a field added for only one of them would make the others miss it.
platform::KeychainAttributes passwordQuery(std::string_view service, std::string_view account,
                                           const std::string& accessGroup) {
  platform::KeychainAttributes query;
  query.service = std::string(service);
  query.account = std::string(account);
  query.accessGroup = accessGroup;
  return query;
}

std::optional<std::string> readPassword(const platform::Keychain& keychain, std::string_view service,
                                        std::string_view account, const std::string& accessGroup) {
  // Nothing is returned both when no item matches and when the match carries no data, so callers
  // treat the two alike.
  platform::KeychainMatch match = keychain.query(passwordQuery(service, account, accessGroup));
  if (!match.found() || !match.items.front().data) return std::nullopt;
  return platform::toString(*match.items.front().data);
}

bool writePassword(platform::Keychain& keychain, std::string_view service, std::string_view account,
                   const std::string& accessGroup, std::string_view password) {
  // Updates first and adds only on ItemNotFound, so an existing item is replaced in place and a
  // second one is not attempted. An update changes the data alone, so the accessibility set below
  // applies to newly added items. Any other failure is logged by its status, without the password.
  platform::KeychainAttributes query = passwordQuery(service, account, accessGroup);
  platform::KeychainItem changes;
  changes.data = platform::toBytes(password);
  platform::KeychainStatus status = keychain.update(query, changes);
  if (status == platform::KeychainStatus::ItemNotFound) {
    platform::KeychainItem item{query, changes.data};
    // Automatic login reads it at launch, which may come before the device is unlocked.
    item.attributes.accessible = platform::KeychainAccessibility::AfterFirstUnlock;
    status = keychain.add(item);
  }
  if (status != platform::KeychainStatus::Success) {
    vorlixLog("The keychain did not keep a password: " + std::string(platform::describe(status)));
    return false;
  }
  return true;
}

// [name, password] of text, as the account list keeps its entries.
bool isAccountPair(const platform::Value& entry) {
  // The size is checked before either element is indexed. Longer arrays pass too, and only their
  // first two elements matter.
  const platform::Array& pair = entry.asArray();
  return entry.isArray() && pair.size() >= 2 && pair[0].isString() && pair[1].isString();
}

}  // namespace

ShareVale::ShareVale(platform::Process& process)
    : defaults_(process.singleton<platform::UserDefaults>()),
      keychain_(process.singleton<platform::Keychain>()),
      accessGroup_(process.bundleId()) {
  // The move needs both stores and the access group, which the initializer list has set by now.
  movePasswordsToKeychain();
}

ShareVale& ShareVale::sharedInstance() { return platform::Process::current().singleton<ShareVale>(); }

void ShareVale::distroyInstance() {
  ShareVale& share = sharedInstance();
  // Only the memory struct is replaced. The defaults, the keychain and the userName counter keep
  // their contents, so this does not log the player out.
  std::lock_guard<std::mutex> lock(share.mutex_);
  share.memory_ = Memory{};
}

platform::Value ShareVale::getWCPlist() const { return ChannelConfig::wcPlist(); }

// Memory fields.

bool ShareVale::isHideSuspend() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_.isHideSuspend;
}
void ShareVale::setIsHideSuspend(bool hide) {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_.isHideSuspend = hide;
}

// Getter names both the method and the Memory field, so the two must be spelled alike. The getter
// returns a copy made under the lock, so no reference to guarded data escapes.
#define CHANNEL_MEMORY_FIELD(Getter, Setter, Type)  \
  Type ShareVale::Getter() const {                  \
    std::lock_guard<std::mutex> lock(mutex_);       \
    return memory_.Getter;                          \
  }                                                 \
  void ShareVale::Setter(Type value) {              \
    std::lock_guard<std::mutex> lock(mutex_);       \
    memory_.Getter = std::move(value);              \
  }

CHANNEL_MEMORY_FIELD(userID, setUserID, std::optional<std::string>)
CHANNEL_MEMORY_FIELD(productName, setProductName, std::optional<std::string>)
CHANNEL_MEMORY_FIELD(productDesc, setProductDesc, std::optional<std::string>)
CHANNEL_MEMORY_FIELD(iosWapBoxUrl, setIosWapBoxUrl, std::optional<std::string>)
CHANNEL_MEMORY_FIELD(xiaohao_id, setXiaohao_id, platform::Value)
CHANNEL_MEMORY_FIELD(xiaohao_nickName, setXiaohao_nickName, std::optional<std::string>)
#undef CHANNEL_MEMORY_FIELD

// Configuration.

std::optional<std::string> ShareVale::cached(std::optional<std::string> Memory::*field,
                                             std::optional<std::string> (ShareVale::*lookUp)()) {
  // The lock is held during the lookup, so two threads reading first cannot both run it. A lookUp
  // function must therefore not call a method that takes mutex_, which is not recursive and would
  // deadlock. An empty result is stored as nothing, which is why the next read tries again.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!(memory_.*field)) memory_.*field = (this->*lookUp)();
  return memory_.*field;
}

// Each use ties a field to its lookup. A value set before the first read is returned without the
// lookup ever running.
#define CHANNEL_CONFIG_FIELD(Getter, Setter, LookUp)                                        \
  std::optional<std::string> ShareVale::Getter() { return cached(&Memory::Getter, &ShareVale::LookUp); } \
  void ShareVale::Setter(std::optional<std::string> value) {                                \
    std::lock_guard<std::mutex> lock(mutex_);                                               \
    memory_.Getter = std::move(value);                                                      \
  }

CHANNEL_CONFIG_FIELD(appID, setAppID, lookUpAppID)
CHANNEL_CONFIG_FIELD(gameID, setGameID, lookUpGameID)
CHANNEL_CONFIG_FIELD(appKey, setAppKey, lookUpAppKey)
CHANNEL_CONFIG_FIELD(chanelid, setChanelid, lookUpChanelid)
CHANNEL_CONFIG_FIELD(phoneType, setPhoneType, lookUpPhoneType)
CHANNEL_CONFIG_FIELD(version, setVersion, lookUpVersion)
CHANNEL_CONFIG_FIELD(idfaStr, setIdfaStr, lookUpIdfaStr)
#undef CHANNEL_CONFIG_FIELD

std::optional<std::string> ShareVale::lookUpAppID() { return ChannelConfig::wcValue(ChannelConfig::kAppId); }
std::optional<std::string> ShareVale::lookUpGameID() { return ChannelConfig::wcValue(ChannelConfig::kGameId); }
std::optional<std::string> ShareVale::lookUpAppKey() { return ChannelConfig::wcValue(ChannelConfig::kAppKey); }
std::optional<std::string> ShareVale::lookUpChanelid() { return ChannelConfig::channelId(); }
std::optional<std::string> ShareVale::lookUpPhoneType() { return std::string(kPhoneType); }
std::optional<std::string> ShareVale::lookUpVersion() { return platform::DeviceInfo::current().systemVersion(); }

std::optional<std::string> ShareVale::lookUpIdfaStr() {
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  std::string advertising = device.advertisingIdentifier();
  // The choice is made once and then cached: a change of the tracking permission shows only after
  // the cached value is cleared.
  if (device.isAdvertisingTrackingEnabled()) return advertising;
  return NSStringURLEncode::createUUID();
}

// Persisted properties.

std::optional<std::string> ShareVale::stringFor(std::string_view key) const { return defaults_.stringForKey(key); }

// Nothing becomes a none value, which removes the key, while an empty string is stored as text.
void ShareVale::setString(std::string_view key, const std::optional<std::string>& value) {
  setValue(key, value ? platform::Value(*value) : platform::Value());
}

void ShareVale::setValue(std::string_view key, const platform::Value& value) {
  if (value.isNone())
    defaults_.removeObjectForKey(key);
  else
    defaults_.setObject(value, key);
  defaults_.synchronize();
}

// The setter takes an unsigned style and the getter narrows to a signed one; the two named styles,
// 1 and 2, pass through unchanged.
std::int32_t ShareVale::loginStyle() const { return static_cast<std::int32_t>(defaults_.integerForKey(kLoginStyleKey)); }
void ShareVale::setLoginStyle(std::uint32_t style) { setValue(kLoginStyleKey, platform::Value(style)); }

#define CHANNEL_STRING_PROPERTY(Getter, Setter, Key)                                   \
  std::optional<std::string> ShareVale::Getter() const { return stringFor(Key); }      \
  void ShareVale::Setter(std::optional<std::string> value) { setString(Key, value); }

CHANNEL_STRING_PROPERTY(sid, setSid, kSidKey)
CHANNEL_STRING_PROPERTY(isRz, setIsRz, kIsRzKey)
CHANNEL_STRING_PROPERTY(subUserName, setSubUserName, kSubUserNameKey)
CHANNEL_STRING_PROPERTY(loginToken, setLoginToken, kLoginTokenKey)
CHANNEL_STRING_PROPERTY(noticeId, setNoticeId, kNoticeIdKey)
CHANNEL_STRING_PROPERTY(ptbValue, setPtbValue, kPtbValueKey)
#undef CHANNEL_STRING_PROPERTY

std::optional<std::string> ShareVale::userName() const { return stringFor(kUserNameKey); }
void ShareVale::setUserName(std::optional<std::string> value) {
  // The name is stored before the count rises, so whoever sees the new count finds the new name
  // already written. Writing the same name, or removing it, counts as well.
  setString(kUserNameKey, value);
  userNameWrites_.fetch_add(1);
}

// The cast settles on one integer type, since std::int64_t is long on some platforms and long long
// on others.
#define CHANNEL_INTEGER_PROPERTY(Getter, Setter, Key)                                     \
  std::int64_t ShareVale::Getter() const { return defaults_.integerForKey(Key); }         \
  void ShareVale::Setter(std::int64_t value) { setValue(Key, platform::Value(static_cast<long long>(value))); }

CHANNEL_INTEGER_PROPERTY(suHomeCount, setSuHomeCount, kSuHomeCountKey)
CHANNEL_INTEGER_PROPERTY(suGiftCount, setSuGiftCount, kSuGiftCountKey)
CHANNEL_INTEGER_PROPERTY(suCouponCount, setSuCouponCount, kSuCouponCountKey)
#undef CHANNEL_INTEGER_PROPERTY

bool ShareVale::isNotAutoLogin() const { return defaults_.boolForKey(kIsNotAutoLoginKey); }
void ShareVale::setIsNotAutoLogin(bool value) { setValue(kIsNotAutoLoginKey, platform::Value(value)); }

std::optional<std::string> ShareVale::passWord() const {
  if (std::optional<std::string> kept = readPassword(keychain_, kPassWordService, kPassWordKey, accessGroup_))
    return kept;
  // Only there when the keychain refused it at launch: still the account's password.
  return stringFor(kPassWordKey);
}

// The keychain changes first, and a failure returns before the defaults are touched, so a password
// still kept there survives.
bool ShareVale::setPassWord(std::optional<std::string> value) {
  if (value) {
    if (!writePassword(keychain_, kPassWordService, kPassWordKey, accessGroup_, *value)) return false;
  } else {
    platform::KeychainStatus status = keychain_.remove(passwordQuery(kPassWordService, kPassWordKey, accessGroup_));
    // An item that was not there counts as removed, so clearing twice succeeds.
    if (status != platform::KeychainStatus::Success && status != platform::KeychainStatus::ItemNotFound) return false;
  }
  // A copy left in the defaults has to go as well: after a removal, passWord() would fall back to
  // it and bring the old password back. The check spares a write when there is none.
  if (defaults_.objectForKey(kPassWordKey).isString()) setValue(kPassWordKey, platform::Value());
  return true;
}

// The account list.

std::vector<WCAccount> ShareVale::accounts() const {
  std::vector<WCAccount> list;
  platform::Value stored = defaults_.arrayForKey(kAccountsKey);
  for (const platform::Value& entry : stored.asArray()) {
    if (!isAccountPair(entry)) continue;
    const std::string& name = *entry.asArray()[0].string();
    // The keychain wins over the pair. With "pw2" in the keychain, ["ann", ""] gives ann with
    // "pw2"; with no item, ["ann", "pw1"] gives "pw1", and ["ann", ""] gives an empty password.
    std::optional<std::string> kept = readPassword(keychain_, kAccountPassWordService, name, accessGroup_);
    list.push_back({name, kept ? *kept : *entry.asArray()[1].string()});
  }
  return list;
}

bool ShareVale::rememberAccount(std::string_view userName, std::string_view passWord) {
  // The result is only remembered here, because the list is reordered even when the keychain
  // refuses. With ann and bob listed, remembering ann leaves bob, ann.
  bool kept = writePassword(keychain_, kAccountPassWordService, userName, accessGroup_, passWord);
  platform::Value stored = defaults_.arrayForKey(kAccountsKey);
  platform::Array list = stored.isArray() ? stored.asArray() : platform::Array{};
  for (auto it = list.begin(); it != list.end(); ++it) {
    const platform::Array& pair = it->asArray();
    // A name alone is enough to match, so an entry without a password element is replaced too.
    // Entries that do not match stay as they are, even malformed ones.
    if (!pair.empty() && pair[0].isString() && *pair[0].string() == userName) {
      list.erase(it);
      // Erasing invalidates the iterator, so the loop must end here.
      break;
    }
  }
  platform::Array entry;
  entry.emplace_back(std::string(userName));
  entry.emplace_back(std::string());  // the password is the keychain's
  list.emplace_back(std::move(entry));
  setValue(kAccountsKey, platform::Value(std::move(list)));
  return kept;
}

// Runs at each construction and can be repeated: moved passwords are no longer found, and refused
// ones stay in the defaults for the next launch to try.
void ShareVale::movePasswordsToKeychain() {
  bool changed = false;
  platform::Value current = defaults_.objectForKey(kPassWordKey);
  // The write is tried only for a string, and the key is removed only after it succeeds.
  if (current.isString() &&
      writePassword(keychain_, kPassWordService, kPassWordKey, accessGroup_, *current.string())) {
    defaults_.removeObjectForKey(kPassWordKey);
    changed = true;
  }
  platform::Value stored = defaults_.arrayForKey(kAccountsKey);
  if (stored.isArray()) {
    bool listChanged = false;
    platform::Array list = stored.asArray();
    for (platform::Value& entry : list) {
      // An empty password marks an entry already moved. Writing it would overwrite the real
      // password in the keychain with "". Of ["ann", ""] and ["bob", "pw"], only bob's is written.
      if (!isAccountPair(entry) || entry.asArray()[1].string()->empty()) continue;
      platform::Array& pair = *entry.mutableArray();
      if (!writePassword(keychain_, kAccountPassWordService, *pair[0].string(), accessGroup_, *pair[1].string()))
        continue;
      // Blanked only after the keychain took it; a refused entry keeps its password and the loop
      // goes on to the next.
      pair[1] = platform::Value("");
      listChanged = true;
    }
    // setObject stands left of the || so that it runs even when changed is already true; the other
    // way round, the blanked list would not be stored.
    if (listChanged) changed = defaults_.setObject(platform::Value(std::move(list)), kAccountsKey) || changed;
  }
  // The defaults are written directly above, not through setValue, so one synchronize covers both
  // moves.
  if (changed) defaults_.synchronize();
}

}  // namespace channel
