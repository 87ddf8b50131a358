// Process: one running app on one simulated device. It owns every process-wide
// singleton (created on first use, destroyed in reverse order of creation when the
// process ends) and names the device root, which holds the per-app containers, the
// device-wide keychain and the named pasteboards. Two processes on one device root
// share what the device shares; a new process on the same root is a relaunch.
//
// Process::current() is the process the calling code runs in: the thread's own
// binding (set by Scope and by the process's worker threads), else the most recently
// created live process. Thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

enum class ClockKind { Real, Virtual };

struct ProcessOptions {
  std::filesystem::path deviceRoot;      // created when missing
  std::filesystem::path bundleDir;       // the app's resources (main bundle); may be empty
  std::string bundleId = "com.corv.game";
  ClockKind clock = ClockKind::Real;
  std::filesystem::path deviceProfile;   // device facts file; empty for the default phone
  // Whether a file this process replaces reaches the disk before the write counts as
  // done, so that it survives a power cut (see writeFileAtomically). The app needs
  // that; tests and fuzzing throw their device roots away and skip the flushes, which
  // otherwise take most of their time. Replacement stays atomic either way.
  bool durableWrites = true;
};

class Process {
 public:
  explicit Process(ProcessOptions options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  static Process& current();          // aborts with a message when no process exists
  static Process* currentOrNull();

  const ProcessOptions& options() const { return options_; }
  const std::filesystem::path& deviceRoot() const { return options_.deviceRoot; }
  const std::string& bundleId() const { return options_.bundleId; }
  // apps/<bundle id>/ under the device root, with Documents, Library/Preferences,
  // Library/Caches and tmp inside.
  std::filesystem::path containerDir() const;
  // The thread that created the process; it runs the main run loop.
  std::thread::id mainThreadId() const { return mainThread_; }

  template <class T>
  T& singleton() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = singletons_.find(std::type_index(typeid(T)));
    if (it != singletons_.end()) return *static_cast<T*>(it->second.get());
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Process&>)
      made = std::make_shared<T>(*this);
    else
      made = std::make_shared<T>();
    T* raw = made.get();
    singletons_.emplace(std::type_index(typeid(T)), made);
    order_.push_back(std::move(made));
    return *raw;
  }

  // Runs before any singleton is destroyed, newest first: services with threads
  // stop them here so no worker outlives the objects it touches.
  void addShutdownHook(std::function<void()> hook);

  // Binds current() to a process on this thread for the scope's lifetime.
  class Scope {
   public:
    explicit Scope(Process& p);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Process* previous_;
  };

 private:
  ProcessOptions options_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::recursive_mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
  std::vector<std::shared_ptr<void>> order_;
  std::vector<std::function<void()>> shutdownHooks_;
};

}  // namespace platform
