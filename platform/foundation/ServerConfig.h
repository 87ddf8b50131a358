// ServerConfig: every server host and compiled-in address of the client, read from
// the main bundle's "servers.plist" (a dictionary of name → URL text), so the demo and
// tests point the whole client at simulated servers by writing that one file.
// Read once per process; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class Process;

class ServerConfig {
 public:
  explicit ServerConfig(Process& process);
  static ServerConfig& current();

  // The configured text for `key`; "" (and a log line naming the key) when absent.
  std::string url(std::string_view key) const;
  const Value& all() const { return entries_; }

 private:
  Value entries_;
};

}  // namespace platform
