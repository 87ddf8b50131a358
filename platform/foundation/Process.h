// Process: one running app on one simulated device. It owns every process-wide
// singleton (created on first use, destroyed in reverse order of creation when the
// process ends) and names the device root, which holds the per-app containers, the
// device-wide keychain and the named pasteboards. Two processes on one device root
// share what the device shares; a new process on the same root is a relaunch.
//
// Process::current() is the process the calling code runs in: the thread's own
// binding (set by Scope and by the process's worker threads), else the most recently
// created live process.
//
// Start-up hooks stand in for class-load work: the program registers them once, and
// every new process (a relaunch too) runs them in registration order before anything
// else runs in it. exit() ends the app; see there. Thread-safe.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class FileFlusher;

enum class ClockKind { Real, Virtual };

struct ProcessOptions {
  std::filesystem::path deviceRoot;      // created when missing
  std::filesystem::path bundleDir;       // the app's resources (main bundle); may be empty
  std::string bundleId = "com.corv.game";
  ClockKind clock = ClockKind::Real;
  std::filesystem::path deviceProfile;   // device facts file; empty for the default phone
  // Whether the files this process replaces are flushed to the disk, so that they
  // survive a power cut (see writeFileAtomically). The app needs that; tests and
  // fuzzing throw their device roots away and skip the flushes, which otherwise take
  // most of their time. Replacement stays atomic either way.
  bool durableWrites = true;
  // Where set, exit() calls this with the status instead of ending the program (tests).
  std::function<void(int status)> exitHandler;
};

class Process {
 public:
  using StartupHook = std::function<void(Process&)>;

  // Runs the start-up hooks with current() bound to the new process. A hook that throws
  // ends the construction: the process is torn down and the exception goes on.
  explicit Process(ProcessOptions options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  static Process& current();          // aborts with a message when no process exists
  static Process* currentOrNull();

  // As the process was started; durableWrites() is the setting in force now.
  const ProcessOptions& options() const { return options_; }
  bool durableWrites() const { return durableWrites_.load(); }
  // For a test that plays the app's durable path on a process started without it.
  void setDurableWrites(bool durable) { durableWrites_.store(durable); }
  // Flushes the files the main thread replaces, off it. Drained when the process ends
  // (after its singletons, whose last writes it flushes too).
  FileFlusher& fileFlusher() { return *flusher_; }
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

  // Adds a hook that every process started from now on runs, after those added before
  // it. Program-wide, like the classes whose load-time work it does: a source adds its
  // hooks from a namespace-scope initialiser, which is what the boolean is for. False,
  // with nothing added, when a hook of that name is there already.
  static bool addStartupHook(std::string name, StartupHook hook);

  // Ends the app with `status`, as the C library's exit does, and is the last thing its
  // caller does (an alert's button that closes the game expects nothing after it).
  // In the executable it never returns: the process is torn down as when it ends (its
  // shutdown hooks, then its singletons newest first, which writes pending user
  // defaults) and the program exits with the status. Under an exit handler (tests) the
  // process stops instead: the status is recorded and the shutdown hooks run, so from
  // then on no timer fires, no queued work runs (blocks already waiting on the main
  // queue included) and no request completes; then the handler is
  // called and the call returns into a caller that must not go on. Only the first call
  // counts. Call it on the main thread: the teardown joins the process's worker
  // threads, so from another thread the program ends at once without it (under a
  // handler: the status is recorded and the handler called, nothing stopped).
  void exit(int status);
  // Replaces ProcessOptions::exitHandler; an empty one makes exit() end the program.
  void setExitHandler(std::function<void(int status)> handler);
  bool hasExited() const { return exitStatus().has_value(); }
  // The status of the first exit(), if there was one.
  std::optional<int> exitStatus() const;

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
  void runStartupHooks();
  void runShutdownHooks();
  void destroySingletons();

  ProcessOptions options_;
  std::atomic<bool> durableWrites_;
  std::unique_ptr<FileFlusher> flusher_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::optional<int> exitStatus_;                // under mutex_
  std::function<void(int)> exitHandler_;         // under mutex_
  mutable std::recursive_mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
  std::vector<std::shared_ptr<void>> order_;
  std::vector<std::function<void()>> shutdownHooks_;
};

}  // namespace platform
