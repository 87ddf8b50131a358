#include "tools/corv/Demo.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"

namespace corv {

namespace {

void step(const std::string& text) { std::printf("[demo] %s\n", text.c_str()); std::fflush(stdout); }

}  // namespace

int runDemo() {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("corv-demo-" + std::to_string(::getpid()));
  fs::remove_all(root);
  platform::ProcessOptions options;
  options.deviceRoot = root / "device";
  options.bundleDir = root / "bundle";
  fs::create_directories(options.bundleDir);
  {
    platform::Process process(options);
    step("device root " + options.deviceRoot.string());
    bool ran = false;
    platform::mainLoop().post([&] { ran = true; });
    platform::mainLoop().runUntil([&] { return ran; });
    step("main run loop running");
  }
  fs::remove_all(root);
  step("done");
  return 0;
}

int runClient(const std::string& bundleDir) {
  std::fprintf(stderr, "corv run: no client is built into this executable yet (bundle %s)\n", bundleDir.c_str());
  return 1;
}

}  // namespace corv
