/*
 * Builds a record's texts once, when the transaction starts, as parenthesised groups of
 * comma-separated fields; after that only the error tracks grow. Order, app and device texts go
 * through safeString first, so a comma or bracket inside one cannot shift the fields behind it.
 * toValue and fromValue carry the record through its archive, and description joins the groups
 * into the upload text.
 */
#include "orvipay/diagnostics/MQPTrackModel.h"

#include <map>

#include "device/ovdid/ROZerari.h"
#include "orvipay/cashier/APayProcessor.h"
#include "orvipay/device/UIDeviceAPEX.h"
#include "orvipay/diagnostics/MQPTrackUtil.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Strings.h"

namespace orvipay {

namespace {

constexpr const char* kFields[] = {"logTime", "orderInfo", "appInfo", "sdkInfo", "tidInfo", "devInfo", "errorTrack"};
constexpr int kSdkType = 3;
constexpr const char* kSdkApiVersion = "5.0.0";

std::string safeString(std::string_view text) { return MQPTrackUtil::safeString(text); }

std::string orEmpty(const std::string& text, const char* empty) { return text.empty() ? empty : text; }

}  // namespace

// A later duplicate wins, but an empty one does not erase an earlier value, and a field not found
// becomes "-". For example, trade_no="1"&partner="2" gives (1,-,-,2,-,-,-).
std::string MQPTrackModel::orderInfoFor(const std::string& order) {
  std::map<std::string, std::string> fields;
  for (std::string_view piece : platform::split(order, "&")) {
    std::vector<std::string_view> parts = platform::split(piece, "=");
    if (parts.size() < 2) continue;
    std::string value;
    // Quotes go before the emptiness test, so a value of just two quotes is skipped as empty.
    for (char c : parts[1])
      if (c != '"') value += c;
    if (parts[0].empty() || value.empty()) continue;
    fields[std::string(parts[0])] = value;
  }
  auto field = [&](const char* key) { return safeString(fields.count(key) ? fields[key] : ""); };
  return "(" + field("trade_no") + "," + field("out_trade_no") + "," + field("user_id") + "," + field("partner") +
         ",-," + field("biz_type") + ",-)";
}

MQPTrackModel MQPTrackModel::makeWithOrder(const std::string& order) {
  MQPTrackModel record;
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  const platform::Value& info = platform::Bundle::mainBundle().infoDictionary();
  // The log file is named after this time, so it is set once and archived with the record.
  record.logTime_ = MQPTrackUtil::formatTime(platform::currentClock().now());
  record.orderInfo_ = orderInfoFor(order);
  record.appInfo_ = "(" + safeString(info["CFBundleIdentifier"].stringValue()) + "," +
                    safeString(info["CFBundleVersion"].stringValue()) + ",-,-,-)";
  const bool pad = device.userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad;
  record.sdkInfo_ = "(" + std::string(pad ? "ipad" : "iphone") + "," + std::to_string(kSdkType) + "," +
                    safeString(UIDeviceAPEX::currentVersion()) + ",-," + safeString(APayProcessor::kApiName) + "," +
                    safeString(kSdkApiVersion) + ",-,-,-)";
  record.tidInfo_ = "(" + safeString(UIDeviceAPEX::tid().value_or("")) + "," + safeString(device::ROZerari::ovdid()) + ",-,-,-)";
  record.devInfo_ = "(" + safeString(device.countryCode().value_or("")) + ",ios," + safeString(device.systemVersion()) +
                    "," + safeString(UIDeviceAPEX::getPlatform()) + ",false,-," + safeString(UIDeviceAPEX::networkType()) +
                    ",-,-,-)";
  return record;
}

std::optional<MQPTrackModel> MQPTrackModel::fromValue(const platform::Value& value) {
  if (!value.isDictionary()) return std::nullopt;
  MQPTrackModel record;
  // Paired with kFields by index: both lists must keep the same order, or texts would load into
  // the wrong fields unnoticed.
  std::string* fields[] = {&record.logTime_, &record.orderInfo_, &record.appInfo_, &record.sdkInfo_,
                           &record.tidInfo_, &record.devInfo_,   &record.errorTrack_};
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const platform::Value& field = value[kFields[i]];
    // An absent key passes; a value of another type refuses the whole record.
    if (!field.isNone() && !field.isString()) return std::nullopt;
    *fields[i] = field.stringValue();
  }
  return record;
}

// The keys must match kFields: since fromValue accepts an absent key, a renamed one would lose its
// text without an error.
platform::Value MQPTrackModel::toValue() const {
  return platform::Value{{"logTime", logTime_}, {"orderInfo", orderInfo_}, {"appInfo", appInfo_},
                         {"sdkInfo", sdkInfo_}, {"tidInfo", tidInfo_},     {"devInfo", devInfo_},
                         {"errorTrack", errorTrack_}};
}

void MQPTrackModel::addTrack(const MQPErrorTrack& track) {
  // Only between tracks, so the first has no leading "^".
  if (!errorTrack_.empty()) errorTrack_ += "^";
  errorTrack_ += track.description();
}

// logTime_ and errorTrack_ are wrapped in parentheses here, so their gap is "-"; the other groups
// bring their own and need "(-)". The clock is read on each call, so one record can give differing
// texts.
std::string MQPTrackModel::description() const {
  return "[(-," + orEmpty(logTime_, "-") + ")," + orEmpty(orderInfo_, "(-)") + "," + orEmpty(appInfo_, "(-)") + "," +
         orEmpty(sdkInfo_, "(-)") + "," + orEmpty(tidInfo_, "(-)") + "," + orEmpty(devInfo_, "(-)") + ",(-),(-),(" +
         orEmpty(errorTrack_, "-") + "),(-),(" + MQPTrackUtil::formatTime(platform::currentClock().now()) + ")]";
}

platform::Bytes MQPTrackModel::getTrackLogData() const { return platform::toBytes(description()); }

}  // namespace orvipay
