// MQPErrorTrack: one diagnostic event of a transaction (a business error, a gateway
// failure, a crash or a warning), as the record lists it. Plain value; thread-compatible.
#pragma once

#include <string>

namespace orvipay {

class MQPErrorTrack {
 public:
  enum class Kind { Business = 1, Network = 2, Crash = 3, Warning = 4 };

  MQPErrorTrack(Kind kind, std::string code, std::string detail);

  // "ex", "ne", "cs" or "wr".
  const std::string& errorType() const { return errorType_; }
  const std::string& errorCode() const { return errorCode_; }
  const std::string& errorDetail() const { return errorDetail_; }
  // "type,code,detail,-", each made safe for the record's separators.
  std::string description() const;

 private:
  std::string errorType_;
  std::string errorCode_;
  std::string errorDetail_;
};

}  // namespace orvipay
