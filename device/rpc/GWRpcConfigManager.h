// GWRpcConfigManager: the configurations of the gateway client. A call takes, in order, the
// configuration stored for its operation type, else the one in the calling thread's slot
// (which serves exactly one call and is then emptied), else the global one. Storing a
// configuration that names an operation type files it under that type whatever scope is
// asked. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "device/rpc/GWRpcConfig.h"

namespace device {

class GWRpcConfigManager {
 public:
  enum Scope : int { kGlobalScope = 0, kThreadScope = 1 };

  GWRpcConfigManager();
  GWRpcConfigManager(const GWRpcConfigManager&) = delete;
  GWRpcConfigManager& operator=(const GWRpcConfigManager&) = delete;

  // The global configuration (0), the calling thread's slot without emptying it (1), else null.
  GWRpcConfigPtr configForScope(int scope) const;
  // Scope 1 with null empties the thread's slot; a null global configuration is refused, so a
  // call always finds one.
  void setConfig(GWRpcConfigPtr config, int scope);
  GWRpcConfigPtr preferredConfig(std::string_view operationType = {});

  GWRpcConfigPtr globalConfig() const;
  std::map<std::string, GWRpcConfigPtr, std::less<>> operationTypeConfigs() const;

 private:
  // The calling thread's slot for this manager (read, write, empty). Slots are kept per
  // thread and keyed by a number no other manager gets, so a relaunched process never sees an
  // old process's slot.
  GWRpcConfigPtr localRpcConfig() const;
  void setLocalRpcConfig(GWRpcConfigPtr config) const;

  const std::uint64_t id_;
  mutable std::mutex mutex_;
  GWRpcConfigPtr globalConfig_;
  std::map<std::string, GWRpcConfigPtr, std::less<>> operationTypeConfigs_;
};

}  // namespace device
