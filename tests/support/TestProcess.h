// Test helpers: a temporary directory, and a Process on a fresh device root with the
// virtual clock and unflushed writes. relaunch() ends the app and starts it again on
// the same root.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Process.h"

namespace corvtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TestProcessOptions {
  std::string bundleId = "com.corv.test";
  platform::ClockKind clock = platform::ClockKind::Virtual;
  // A test's device root is thrown away, so its writes are not flushed to disk.
  bool durableWrites = false;
};

class TestProcess {
 public:
  explicit TestProcess(TestProcessOptions options = {});
  ~TestProcess();

  platform::Process& process() { return *process_; }
  const std::filesystem::path& deviceRoot() const { return root_.path(); }
  std::filesystem::path bundleDir() const { return root_.path() / "bundle"; }
  // Ends the running app (destroying its singletons) and starts a new one on the same device root.
  // `whileDown` runs between the two, when no app holds the device root (to damage its files).
  platform::Process& relaunch(const std::function<void()>& whileDown = {});
  // A second app on the same device, alive alongside the first.
  std::unique_ptr<platform::Process> launchOther(const std::string& bundleId);

 private:
  platform::ProcessOptions makeOptions(const std::string& bundleId) const;
  TempDir root_;
  TestProcessOptions options_;
  std::unique_ptr<platform::Process> process_;
};

}  // namespace corvtest
