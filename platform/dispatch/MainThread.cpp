#include "platform/dispatch/MainThread.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::detail {

namespace {
// One slot per running process (a test may run a few at once); a slot's owner is the
// only writer, and registration is serialised so two processes never take one slot.
constexpr std::size_t kSlots = 64;
std::array<std::atomic<std::thread::id>, kSlots> g_slots;
std::atomic<int> g_registered{0};
std::mutex g_registerMutex;
}  // namespace

void registerMainThread(std::thread::id id) {
  std::lock_guard<std::mutex> lock(g_registerMutex);
  for (auto& slot : g_slots) {
    if (slot.load(std::memory_order_relaxed) == std::thread::id()) {
      slot.store(id, std::memory_order_relaxed);
      g_registered.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  // More processes than slots: checks stay lenient rather than failing a sound caller.
  g_registered.fetch_add(1, std::memory_order_relaxed);
}

void unregisterMainThread(std::thread::id id) {
  std::lock_guard<std::mutex> lock(g_registerMutex);
  for (auto& slot : g_slots) {
    if (slot.load(std::memory_order_relaxed) == id) {
      slot.store(std::thread::id(), std::memory_order_relaxed);
      break;
    }
  }
  g_registered.fetch_sub(1, std::memory_order_relaxed);
}

bool onAMainThread() noexcept {
  int registered = g_registered.load(std::memory_order_relaxed);
  if (registered == 0 || registered > static_cast<int>(kSlots)) return true;
  auto me = std::this_thread::get_id();
  for (const auto& slot : g_slots)
    if (slot.load(std::memory_order_relaxed) == me) return true;
  return false;
}

void offMainThread(const char* file, int line, const char* function) noexcept {
  std::fprintf(stderr, "%s:%d: %s is main thread only, and was called on another thread\n", file, line, function);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform::detail
