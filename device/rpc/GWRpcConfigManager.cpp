/*
 * Stores and picks call configurations from three places: a table by operation type, a per-thread
 * slot and a global default. The table and the default are members under the mutex, while the
 * slots live in thread-local storage keyed by the manager's id. Reading through preferredConfig
 * can empty the slot; configForScope leaves it alone.
 */
#include "device/rpc/GWRpcConfigManager.h"

#include <atomic>
#include <unordered_map>

namespace device {

namespace {

std::atomic<std::uint64_t> g_nextManagerId{1};

// Needs no lock, since a thread reaches only its own map.
std::unordered_map<std::uint64_t, GWRpcConfigPtr>& threadSlots() {
  thread_local std::unordered_map<std::uint64_t, GWRpcConfigPtr> slots;
  return slots;
}

}  // namespace

GWRpcConfigManager::GWRpcConfigManager() : id_(g_nextManagerId++), globalConfig_(std::make_shared<GWRpcConfig>()) {}

GWRpcConfigPtr GWRpcConfigManager::localRpcConfig() const {
  auto& slots = threadSlots();
  auto it = slots.find(id_);
  return it == slots.end() ? nullptr : it->second;
}

void GWRpcConfigManager::setLocalRpcConfig(GWRpcConfigPtr config) const {
  if (config)
    threadSlots()[id_] = std::move(config);
  else
    threadSlots().erase(id_);
}

GWRpcConfigPtr GWRpcConfigManager::configForScope(int scope) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (scope == kGlobalScope) return globalConfig_;
  if (scope == kThreadScope) return localRpcConfig();
  return nullptr;
}

void GWRpcConfigManager::setConfig(GWRpcConfigPtr config, int scope) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (config && !config->operationType.empty()) {
    // std::move is only a cast here, so the key is still read from config before the assignment
    // empties it.
    operationTypeConfigs_[config->operationType] = std::move(config);
  } else if (scope == kGlobalScope) {
    if (config) globalConfig_ = std::move(config);
  } else if (scope == kThreadScope) {
    setLocalRpcConfig(std::move(config));
  }
}

// The slot is emptied only when it is the one chosen. If a thread fills it and then calls a type
// found in the table, the slot stays for that thread's next call without a table match.
GWRpcConfigPtr GWRpcConfigManager::preferredConfig(std::string_view operationType) {
  // Under the lock as well: another thread may be storing into the table meanwhile.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!operationType.empty()) {
    if (auto it = operationTypeConfigs_.find(operationType); it != operationTypeConfigs_.end()) return it->second;
  }
  if (GWRpcConfigPtr local = localRpcConfig()) {
    setLocalRpcConfig(nullptr);
    return local;
  }
  return globalConfig_;
}

GWRpcConfigPtr GWRpcConfigManager::globalConfig() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return globalConfig_;
}

// The map is a copy, but its pointers lead to the same configurations that calls use.
std::map<std::string, GWRpcConfigPtr, std::less<>> GWRpcConfigManager::operationTypeConfigs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return operationTypeConfigs_;
}

}  // namespace device
