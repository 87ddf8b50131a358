// The keychain file reader on arbitrary file contents: no crash; a damaged file is
// moved aside (never read as items and never overwritten), and the keychain works on.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/security/Keychain.h"

using namespace platform;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("corv-fuzz-keychain-" + std::to_string(::getpid()));
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("corv-fuzz-keychain-" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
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
