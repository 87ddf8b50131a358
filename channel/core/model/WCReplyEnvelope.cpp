/*
 * Holds the two primitive reads, integer status and loose text, on which the header's inline
 * helpers build.
 */
#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

int WCReplyEnvelope::status(const platform::Value& reply, std::string_view key) { return reply[key].intValue(); }

std::optional<std::string> WCReplyEnvelope::text(const platform::Value& reply, std::string_view key) {
  const platform::Value& v = reply[key];
  if (!v.isString() && !v.isNumber()) return std::nullopt;
  return v.stringValue();
}

}  // namespace channel
