#include "platform/foundation/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
thread_local Process* t_bound = nullptr;
std::mutex g_liveMutex;
std::vector<Process*> g_live;  // in creation order
}  // namespace

Process::Process(ProcessOptions options) : options_(std::move(options)) {
  namespace fs = std::filesystem;
  if (options_.deviceRoot.empty()) options_.deviceRoot = fs::temp_directory_path() / "corv-device";
  auto container = containerDir();
  for (const char* sub : {"Documents", "Library/Preferences", "Library/Caches", "tmp"})
    fs::create_directories(container / sub);
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live.push_back(this);
}

Process::~Process() {
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    hooks.swap(shutdownHooks_);
  }
  {
    // Hooks and destructors may still ask for current(): keep it this process.
    Scope scope(*this);
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    while (!order_.empty()) {
      std::shared_ptr<void> last;
      {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        last = std::move(order_.back());
        order_.pop_back();
        for (auto it = singletons_.begin(); it != singletons_.end(); ++it) {
          if (it->second == last) {
            singletons_.erase(it);
            break;
          }
        }
      }
      last.reset();
    }
  }
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
}

Process* Process::currentOrNull() {
  if (t_bound) return t_bound;
  std::lock_guard<std::mutex> lock(g_liveMutex);
  return g_live.empty() ? nullptr : g_live.back();
}

Process& Process::current() {
  Process* p = currentOrNull();
  if (!p) {
    std::fputs("platform::Process::current(): no process is running\n", stderr);
    std::abort();
  }
  return *p;
}

std::filesystem::path Process::containerDir() const {
  return options_.deviceRoot / "apps" / options_.bundleId;
}

void Process::addShutdownHook(std::function<void()> hook) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  shutdownHooks_.push_back(std::move(hook));
}

Process::Scope::Scope(Process& p) : previous_(t_bound) { t_bound = &p; }
Process::Scope::~Scope() { t_bound = previous_; }

}  // namespace platform
