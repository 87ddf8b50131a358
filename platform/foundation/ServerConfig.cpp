/*
 * Loads the address table once at construction and answers lookups from it. A load that fails
 * leaves the table as default-constructed, so construction itself reports nothing to its caller.
 */
#include "platform/foundation/ServerConfig.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

ServerConfig::ServerConfig(Process& process) {
  Bundle bundle(process);
  auto path = bundle.pathForResource("servers", "plist");
  // A bundle without the file is passed over without a log line, unlike a file that cannot be
  // used.
  if (!path) return;
  auto value = PropertyList::readFile(*path);
  // The result is tested first, because it may be dereferenced only on success.
  if (!value || !value->isDictionary()) {
    log("ServerConfig", "servers.plist unreadable: " + (value ? "not a dictionary" : value.error().description));
    return;
  }
  entries_ = std::move(*value);
}

ServerConfig& ServerConfig::current() { return Process::current().singleton<ServerConfig>(); }

std::string ServerConfig::url(std::string_view key) const {
  const Value& v = entries_[key];
  if (!v.isString()) log("ServerConfig", "no address configured for " + std::string(key));
  return v.stringValue();
}

}  // namespace platform
