/*
 * Finds the device's identifier or makes one, and returns it as Base64 text. value() takes the
 * process-wide lock, answers from the cached text if there is one, and otherwise tries three
 * stores in order, taking the first value that unpacks. Stores hold packed bytes; callers of
 * value() get the text of the unpacked record. The store, pasteboard and helper are opened lazily,
 * and the private readers rely on preInit() or testInit() having run before them.
 */
#include "device/ovdid/OVDIDMain.h"

#include <mutex>

#include "device/ovdid/OVDIDBaseUtils.h"
#include "device/ovdid/OVDIDHelper.h"
#include "device/ovdid/OVDIDIntUtils.h"
#include "device/ovdid/OVDIDPersistentConf.h"
#include "device/ovdid/OVDIDStringUtils.h"
#include "device/ovdid/OVDIDTypeConvert.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/crypto.h"

namespace device {

namespace {

using platform::Bytes;
using platform::Value;

// The HMAC key of the record's check field: its 44 bytes as they stand.
constexpr char kHmacKey[] = "7b2y24u25gy9oz9c2r03zc3y6j9l32q5s4v8k30d2c79";
constexpr std::uint32_t kRecordRandomModulus = 4294967295u;  // so a drawn value is never 0xFFFFFFFF
// Time 4, random 4, version 1, reserved 1 and device hash 4 make 14.
constexpr std::size_t kCheckedSize = 14;               // the bytes the check field covers

// "S_OVDID_OPT_LOCK" and the text it guards: one of each per process.
struct OptState {
  std::recursive_mutex lock;
  std::optional<std::string> cachedText;
};

OptState& optState() { return platform::Process::current().singleton<OptState>(); }

void append(Bytes& out, std::uint32_t value) {
  Bytes b = OVDIDIntUtils::bytes(value);
  out.insert(out.end(), b.begin(), b.end());
}

// Opened (made when missing) and kept past the process. The facade opens it on every
// call, so an unchanged flag is not written again.
std::shared_ptr<platform::Pasteboard> openPasteboard() {
  auto board = platform::Pasteboard::pasteboardWithName(OVDIDMain::kPasteboardName, true);
  if (!board->isPersistent()) board->setPersistent(true);
  return board;
}

std::uint32_t hashBits(std::string_view text) { return static_cast<std::uint32_t>(OVDIDStringUtils::hashCode(text)); }

}  // namespace

OVDIDMain::OVDIDMain() = default;
OVDIDMain::~OVDIDMain() = default;

OVDIDRecord OVDIDMain::generateOvdid() {
  OVDIDRecord record;
  double now = platform::secondsSince1970(platform::currentClock().now());
  // A clock before 1970 counts as 0, since converting a negative double to unsigned is undefined.
  // Going through 64 bits keeps the low 32 bits of a later time, so 4294967301 becomes 5.
  append(record, static_cast<std::uint32_t>(static_cast<std::uint64_t>(now > 0 ? now : 0)));
  append(record, platform::Crypto::randomUInt32() % kRecordRandomModulus);
  record.push_back(kRecordVersion);
  record.push_back(0);
  append(record, hashBits(uniqueGlobalDeviceIdentifier()));
  // Has to come last: the check covers the 14 bytes already appended, and its own 4 bring the
  // record to 18. The hash is computed before append() grows the buffer that the view points into.
  append(record, hashBits(OVDIDBaseUtils::hmacBase64Value(platform::ByteView(record.data(), kCheckedSize), kHmacKey)));
  return record;
}

std::string OVDIDMain::uniqueGlobalDeviceIdentifier() { return platform::makeUUIDString(); }

std::optional<std::string> OVDIDMain::value() {
  OptState& state = optState();
  std::lock_guard lock(state.lock);
  if (state.cachedText) return state.cachedText;
  preInit();

  std::optional<Bytes> candidate;
  bool foundOnPasteboard = false;
  // Each branch reads its store only if the earlier ones gave nothing valid, so a damaged value in
  // one store falls through to the next.
  if (auto stored = fromUserDefaults(); isOvdidValid(stored)) {
    candidate = std::move(stored);
  } else if (auto kept = fromStore(); isOvdidValid(kept)) {
    candidate = std::move(kept);
  } else if (auto shared = fromPasteboard(); isOvdidValid(shared)) {
    candidate = std::move(shared);
    foundOnPasteboard = true;
  }

  if (!candidate) {
    auto record = generateOvdidAndSave();
    // When no record could be made the cache stays empty, and the next call searches and generates
    // again.
    state.cachedText = record ? OVDIDTypeConvert::NSData2Base64(*record) : std::nullopt;
    return state.cachedText;
  }
  auto record = mOvdidHelper->dePack(*candidate);
  // Returned without being cached, so a later call tries the stores again.
  if (!record) return std::string(kUnreadableText);
  // Only the shared pasteboard is a foreign copy worth keeping in this app's own store.
  if (foundOnPasteboard) saveOvdid(*candidate);
  state.cachedText = OVDIDTypeConvert::NSData2Base64(*record);
  return state.cachedText;
}

void OVDIDMain::preInit() {
  // A held pasteboard counts as proof that all three are ready, as both preparing methods open the
  // store before or along with it.
  if (mUIPasteBoard) return;
  mDevicePersistentConfig = OVDIDPersistentConf::initWithIdentifier(kStoreIdentifier);
  mUIPasteBoard = openPasteboard();
  mOvdidHelper = std::make_unique<OVDIDHelper>();
}

void OVDIDMain::testInit() {
  if (!mDevicePersistentConfig) mDevicePersistentConfig = OVDIDPersistentConf::initWithIdentifier(kStoreIdentifier);
  if (!mUIPasteBoard) mUIPasteBoard = openPasteboard();
  if (!mOvdidHelper) mOvdidHelper = std::make_unique<OVDIDHelper>();
}

std::optional<OVDIDRecord> OVDIDMain::generateOvdidAndSave() {
  testInit();
  OVDIDRecord record = generateOvdid();
  auto packed = mOvdidHelper->pack(record);
  // Unpacks the fresh value once as a trial, so that a value which could not be read back is not
  // stored.
  if (!isOvdidValid(packed)) return std::nullopt;
  saveOvdid(*packed);
  return record;
}

bool OVDIDMain::isOvdidValid(const std::optional<Bytes>& packed) const {
  // Without a helper the answer is false, so callers need the preparations done first to get a
  // meaningful result.
  return packed && mOvdidHelper && mOvdidHelper->dePack(*packed).has_value();
}

void OVDIDMain::saveOvdid(const Bytes& packed) {
  testInit();
  mDevicePersistentConfig->setObject(Value(packed), kStoreKey);
  // The new value is set first and then committed, the same order removeOvdid() uses.
  mDevicePersistentConfig->commit();
}

void OVDIDMain::removeOvdid() {
  testInit();
  OptState& state = optState();
  std::lock_guard lock(state.lock);
  // Clears this store alone. Copies in the user defaults or on the pasteboard remain, and a later
  // value() can still find one there.
  mDevicePersistentConfig->removeObjectForKey(kStoreKey);
  mDevicePersistentConfig->commit();
  // Without this, value() would go on returning the removed identifier until the process ends.
  state.cachedText.reset();
}

std::optional<std::string> OVDIDMain::getOVDIDFromOldNSUserDefaults() {
  testInit();
  // Reads the one store directly, bypassing the cached text and the search order of value().
  return textOfStoreValue(fromUserDefaults());
}

std::optional<std::string> OVDIDMain::getOVDIDFromOldUIPasteboard() {
  testInit();
  return textOfStoreValue(fromPasteboard());
}

std::optional<std::string> OVDIDMain::getOVDIDFromOldKeyChain() {
  testInit();
  return textOfStoreValue(fromStore());
}

std::string OVDIDMain::NSData2Str(platform::ByteView packed) {
  testInit();
  auto record = mOvdidHelper->dePack(packed);
  // Callers get a fixed placeholder instead of an empty result, so they must compare with
  // kUnreadableText to notice a failure.
  if (!record) return std::string(kUnreadableText);
  return *OVDIDTypeConvert::NSData2Base64(*record);
}

std::optional<Bytes> OVDIDMain::fromUserDefaults() const {
  return platform::UserDefaults::standardUserDefaults().dataForKey(kUserDefaultsKey);
}

std::optional<Bytes> OVDIDMain::fromStore() const {
  Value stored = mDevicePersistentConfig->objectForKey(kStoreKey);
  // An entry of another type than data counts as nothing stored.
  return stored.isData() ? std::optional<Bytes>(*stored.data()) : std::nullopt;
}

std::optional<Bytes> OVDIDMain::fromPasteboard() const { return mUIPasteBoard->dataForPasteboardType(kPasteboardType); }

std::optional<std::string> OVDIDMain::textOfStoreValue(const std::optional<Bytes>& packed) const {
  if (!packed) return std::nullopt;
  auto record = mOvdidHelper->dePack(*packed);
  // Keeps an unreadable value apart from an empty store, which returned none above.
  if (!record) return std::string(kInvalidStoreText);
  return OVDIDTypeConvert::NSData2Base64(*record);
}

}  // namespace device
