// WCSessionHeaders: the header fields the channel SDK's session library puts on every
// request it serializes: "Accept-Language" from the device's preferred languages (up to
// six, with falling q values) and "User-Agent" naming the app, its version, the device
// model, the system version and the screen scale. Both clients send them. Thread-safe.
#pragma once

#include <string>

#include "platform/net/HttpError.h"
#include "platform/net/HttpHeaders.h"

namespace platform {
class Process;
}  // namespace platform

namespace channel {

class WCSessionHeaders {
 public:
  static platform::HttpHeaders defaults(platform::Process& process);
  // "Error Domain=<domain> Code=<code> \"<description>\"", as an error prints in the log.
  static std::string describe(const platform::HttpError& error);
};

}  // namespace channel
