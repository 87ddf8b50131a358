// BenchApp: the app a benchmark's SDK calls run in: a process on a temporary device root
// with a bundle holding the named files of the checkout's resources/, all removed again
// when the program ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/foundation/Process.h"

struct BenchApp {
  BenchApp(const std::string& name, std::initializer_list<const char*> resources, bool durableWrites) {
    root = std::filesystem::temp_directory_path() / ("corv-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "bundle");
    for (const char* file : resources)
      std::filesystem::copy_file(std::filesystem::path(CORV_SOURCE_DIR) / "resources" / file, root / "bundle" / file,
                                 std::filesystem::copy_options::overwrite_existing);
    platform::ProcessOptions o;
    o.deviceRoot = root / "device";
    o.bundleDir = root / "bundle";
    o.durableWrites = durableWrites;
    process = std::make_unique<platform::Process>(o);
  }
  ~BenchApp() {
    process.reset();
    std::filesystem::remove_all(root);
  }
  BenchApp(const BenchApp&) = delete;
  BenchApp& operator=(const BenchApp&) = delete;

  std::filesystem::path root;
  std::unique_ptr<platform::Process> process;
};
