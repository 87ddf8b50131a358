/*
 * Gives each test a temporary directory and a platform::Process whose device and bundle live
 * there, and can restart it over the same files.
 */
#include "tests/support/TestProcess.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace corvtest {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // Process id, counter and random number together keep parallel and repeated runs apart.
  path_ = std::filesystem::temp_directory_path() /
          ("corv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Errors are ignored, since a destructor must not throw.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestProcess::TestProcess(TestProcessOptions options) : options_(std::move(options)) {
  std::filesystem::create_directories(bundleDir());
  process_ = std::make_unique<platform::Process>(makeOptions(options_.bundleId));
}

// Ends the process before the members holding its directory are destroyed.
TestProcess::~TestProcess() { process_.reset(); }

platform::ProcessOptions TestProcess::makeOptions(const std::string& bundleId) const {
  platform::ProcessOptions o;
  o.deviceRoot = root_.path() / "device";
  o.bundleDir = bundleDir();
  o.bundleId = bundleId;
  o.clock = options_.clock;
  o.durableWrites = options_.durableWrites;
  return o;
}

// The old process is gone before whileDown runs, so files can be changed between launches.
platform::Process& TestProcess::relaunch(const std::function<void()>& whileDown) {
  process_.reset();
  if (whileDown) whileDown();
  process_ = std::make_unique<platform::Process>(makeOptions(options_.bundleId));
  return *process_;
}

// Shares the device root and bundle directory; only the bundle id differs.
std::unique_ptr<platform::Process> TestProcess::launchOther(const std::string& bundleId) {
  return std::make_unique<platform::Process>(makeOptions(bundleId));
}

}  // namespace corvtest
