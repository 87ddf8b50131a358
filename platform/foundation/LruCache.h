// LruCache: values by key in memory, most recently used first, within a total cost and
// a count. Past either limit the least recently used go first; a value that alone costs
// more than the limit (or any value when the count limit is 0) is not kept, and the
// key's older value goes with it. The caches of the platform (replies by URL, images by
// URL) keep their memory layer in one of these. Not thread-safe: its owner locks
// around every call, usually together with its own state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform {

struct LruLimits {
  std::size_t cost = SIZE_MAX;
  std::size_t count = SIZE_MAX;
};

template <class Key, class T, class Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(LruLimits limits) : limits_(limits) {}

  // The key's value, which becomes the most recently used; nullptr when none is held.
  // The pointer holds until the next call that changes the cache.
  T* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->value;
  }

  // Keeps `value` as the most recently used in place of the key's older one, then trims
  // to the limits. False when it is not kept (see above).
  bool put(const Key& key, T value, std::size_t cost) {
    erase(key);
    if (cost > limits_.cost || limits_.count == 0) return false;
    lru_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, lru_.begin());
    cost_ += cost;
    while (cost_ > limits_.cost || lru_.size() > limits_.count) {
      cost_ -= lru_.back().cost;
      index_.erase(lru_.back().key);
      lru_.pop_back();
    }
    return true;
  }

  void erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    cost_ -= it->second->cost;
    lru_.erase(it->second);
    index_.erase(it);
  }

  void clear() {
    lru_.clear();
    index_.clear();
    cost_ = 0;
  }

  std::size_t size() const { return lru_.size(); }
  std::size_t cost() const { return cost_; }
  const LruLimits& limits() const { return limits_; }

 private:
  struct Entry {
    Key key;
    T value;
    std::size_t cost = 0;
  };

  const LruLimits limits_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
  std::size_t cost_ = 0;
};

}  // namespace platform
