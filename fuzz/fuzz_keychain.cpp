// The keychain file reader on arbitrary file contents: no crash; a damaged file is
// moved aside (never read as items and never overwritten), and the keychain works on.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/security/Keychain.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path workDir() { return fs::temp_directory_path() / ("corv-fuzz-keychain-" + std::to_string(::getpid())); }

// The keychain's writes run in this process, whose files are thrown away, so they
// skip the flush to disk that would otherwise dominate each input's time.
struct KeychainApp {
  KeychainApp() {
    ProcessOptions options;
    options.deviceRoot = workDir() / "device";
    options.bundleId = "com.corv.fuzz";
    options.durableWrites = false;
    process = std::make_unique<Process>(options);
  }
  ~KeychainApp() {
    process.reset();
    std::error_code ec;
    fs::remove_all(workDir(), ec);
  }
  std::unique_ptr<Process> process;
};

}  // namespace

CORV_FUZZ_TARGET(keychain) {
  static KeychainApp app;
  static const fs::path dir = workDir() / "keychain";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "keychain.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  LogCapture quiet;
  Keychain keychain(file);
  KeychainMatch all = keychain.query({}, KeychainMatchLimit::All);
  if (all.status == KeychainStatus::Decode) return 0;
  KeychainItem item;
  item.attributes.service = "fuzz";
  item.attributes.account = "fuzz";
  item.data = Bytes{1, 2, 3};
  KeychainStatus added = keychain.add(item);
  if (added == KeychainStatus::DuplicateItem) return 0;
  // What was read is kept, and the new item comes back.
  if (added != KeychainStatus::Success) std::abort();
  if (keychain.query({}, KeychainMatchLimit::All).items.size() != all.items.size() + 1) std::abort();
  if (keychain.password("fuzz", "fuzz") != item.data) std::abort();
  return 0;
}
