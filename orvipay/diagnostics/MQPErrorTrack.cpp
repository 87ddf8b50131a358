/*
 * Turns a kind into its two-letter type when the event is built, and joins type, code and detail
 * into one comma-separated text with a fixed "-" at the end.
 */
#include "orvipay/diagnostics/MQPErrorTrack.h"

#include "orvipay/diagnostics/MQPTrackUtil.h"

namespace orvipay {

namespace {

const char* typeOf(MQPErrorTrack::Kind kind) {
  switch (kind) {
    case MQPErrorTrack::Kind::Business: return "ex";
    case MQPErrorTrack::Kind::Network: return "ne";
    case MQPErrorTrack::Kind::Crash: return "cs";
    case MQPErrorTrack::Kind::Warning: return "wr";
  }
  // Reached by a value cast from outside the four kinds, which counts as business.
  return "ex";
}

}  // namespace

MQPErrorTrack::MQPErrorTrack(Kind kind, std::string code, std::string detail)
    : errorType_(typeOf(kind)), errorCode_(std::move(code)), errorDetail_(std::move(detail)) {}

std::string MQPErrorTrack::description() const {
  return MQPTrackUtil::safeString(errorType_) + "," + MQPTrackUtil::safeString(errorCode_) + "," +
         MQPTrackUtil::safeString(errorDetail_) + ",-";
}

}  // namespace orvipay
