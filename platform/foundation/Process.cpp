#include "platform/foundation/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/FileFlusher.h"

namespace platform {

namespace {
thread_local Process* t_bound = nullptr;
std::mutex g_liveMutex;
std::vector<Process*> g_live;  // in creation order

struct NamedHook {
  std::string name;
  Process::StartupHook hook;
};

// Filled by namespace-scope initialisers, so it must exist before any of them runs.
struct StartupHooks {
  std::mutex mutex;
  std::vector<NamedHook> hooks;  // in registration order
};

StartupHooks& startupHooks() {
  static StartupHooks hooks;
  return hooks;
}

void unregisterLive(Process* p) {
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live.erase(std::remove(g_live.begin(), g_live.end(), p), g_live.end());
}
}  // namespace

Process::Process(ProcessOptions options)
    : options_(std::move(options)), durableWrites_(options_.durableWrites), flusher_(std::make_unique<FileFlusher>()) {
  namespace fs = std::filesystem;
  if (options_.deviceRoot.empty()) options_.deviceRoot = fs::temp_directory_path() / "corv-device";
  exitHandler_ = options_.exitHandler;
  auto container = containerDir();
  for (const char* sub : {"Documents", "Library/Preferences", "Library/Caches", "tmp"})
    fs::create_directories(container / sub);
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.push_back(this);
  }
  try {
    runStartupHooks();
  } catch (...) {
    // No destructor runs for an object whose constructor throws.
    runShutdownHooks();
    destroySingletons();
    flusher_->waitUntilFlushed();
    unregisterLive(this);
    throw;
  }
}

Process::~Process() {
  runShutdownHooks();
  destroySingletons();
  flusher_->waitUntilFlushed();
  unregisterLive(this);
}

bool Process::addStartupHook(std::string name, StartupHook hook) {
  StartupHooks& all = startupHooks();
  std::lock_guard<std::mutex> lock(all.mutex);
  for (const NamedHook& h : all.hooks)
    if (h.name == name) return false;
  all.hooks.push_back(NamedHook{std::move(name), std::move(hook)});
  return true;
}

void Process::runStartupHooks() {
  std::vector<NamedHook> hooks;
  {
    // A copy: a hook that adds a hook must not wait on this lock, and what it adds is
    // for the processes started after this one.
    StartupHooks& all = startupHooks();
    std::lock_guard<std::mutex> lock(all.mutex);
    hooks = all.hooks;
  }
  Scope scope(*this);
  for (const NamedHook& h : hooks) h.hook(*this);
}

void Process::runShutdownHooks() {
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    hooks.swap(shutdownHooks_);
  }
  // Hooks may still ask for current(): keep it this process.
  Scope scope(*this);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

void Process::destroySingletons() {
  Scope scope(*this);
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

void Process::setExitHandler(std::function<void(int status)> handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  exitHandler_ = std::move(handler);
}

std::optional<int> Process::exitStatus() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return exitStatus_;
}

void Process::exit(int status) {
  std::function<void(int)> handler;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (exitStatus_) return;
    exitStatus_ = status;
    handler = exitHandler_;
  }
  bool onMainThread = std::this_thread::get_id() == mainThread_;
  if (!handler) {
    if (!onMainThread) {
      // The teardown would join this very thread; what is written stays unflushed.
      std::fflush(nullptr);
      std::_Exit(status);
    }
    // Never returning, the caller's frames keep what they hold; nothing waits on them.
    runShutdownHooks();
    destroySingletons();
    flusher_->waitUntilFlushed();
    unregisterLive(this);
    std::exit(status);
  }
  if (onMainThread) runShutdownHooks();
  handler(status);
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
