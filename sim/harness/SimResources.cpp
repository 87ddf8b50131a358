#include "sim/harness/SimResources.h"

#include <cstdlib>
#include <system_error>

namespace sim {

namespace {

constexpr const char* kResourceDirName = "corv-resources";

std::filesystem::path locate() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* given = std::getenv("CORV_RESOURCE_DIR"); given && *given) {
    fs::path dir = fs::absolute(given, ec);
    return fs::is_directory(dir, ec) ? dir : fs::path();
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Upward from the executable: build/tools/corv/corv and build/tests/x both reach
  // build/corv-resources; an installed corv finds the one beside it.
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    fs::path candidate = dir / kResourceDirName;
    if (fs::is_directory(candidate, ec)) return candidate;
    if (dir == dir.root_path()) break;
  }
  return {};
}

}  // namespace

const std::filesystem::path& resourceDir() {
  static const std::filesystem::path dir = locate();
  return dir;
}

std::string resourceDirMissing() {
  if (!resourceDir().empty()) return {};
  if (const char* given = std::getenv("CORV_RESOURCE_DIR"); given && *given)
    return std::string("CORV_RESOURCE_DIR names ") + given + ", which is not a directory";
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return std::string("no ") + kResourceDirName + " directory beside " + exe.string() +
         " or above it; set CORV_RESOURCE_DIR to one";
}

std::filesystem::path resourcePath(std::string_view relative) {
  const auto& dir = resourceDir();
  if (!dir.empty()) return dir / relative;
  // Where it was looked for first, so the failure to open names a useful place.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return exe.parent_path() / kResourceDirName / relative;
}

}  // namespace sim
