// MQPTrackModel: the diagnostics record of one pay transaction: when it began, the
// order, the app, the SDK, the ids and the device, and the error tracks added while
// it ran. Its text is what the log upload carries; it is archived to its log file
// under keys named after its fields. Thread-compatible (the manager serialises it).
#pragma once

#include <optional>
#include <string>

#include "orvipay/diagnostics/MQPErrorTrack.h"
#include "platform/foundation/Value.h"

namespace orvipay {

class MQPTrackModel {
 public:
  MQPTrackModel() = default;
  // A record made now from the order string and the device's facts.
  static MQPTrackModel makeWithOrder(const std::string& order);
  // None unless the value holds the seven texts.
  static std::optional<MQPTrackModel> fromValue(const platform::Value& value);
  platform::Value toValue() const;

  // "(trade_no,out_trade_no,user_id,partner,-,biz_type,-)" of the order's fields.
  static std::string orderInfoFor(const std::string& order);

  void addTrack(const MQPErrorTrack& track);
  bool shouldUpload() const { return !errorTrack_.empty(); }
  // The record text, with the time of formatting as its last field.
  std::string description() const;
  platform::Bytes getTrackLogData() const;

  const std::string& logTime() const { return logTime_; }
  const std::string& orderInfo() const { return orderInfo_; }
  const std::string& appInfo() const { return appInfo_; }
  const std::string& sdkInfo() const { return sdkInfo_; }
  const std::string& tidInfo() const { return tidInfo_; }
  const std::string& devInfo() const { return devInfo_; }
  const std::string& errorTrack() const { return errorTrack_; }

 private:
  std::string logTime_;
  std::string orderInfo_;
  std::string appInfo_;
  std::string sdkInfo_;
  std::string tidInfo_;
  std::string devInfo_;
  std::string errorTrack_;
};

}  // namespace orvipay
