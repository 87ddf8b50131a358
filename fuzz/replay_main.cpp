// Replays fuzz targets' inputs without libFuzzer, so every build runs each corpus and
// the inputs that once crashed its target: `fuzz_replay TARGET PATH...` runs each file
// named, or found under a directory named, through the target once, after the empty
// input that libFuzzer also starts with. A target reports a fault by aborting or
// crashing, so reaching the end means every input passed. The input's name is printed
// before it runs, which names the culprit when one crashes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace fuzzreplay {
namespace {

namespace fs = std::filesystem;

// Filled while the program starts, by every target's registration; read by main().
std::map<std::string, Entry>& targets() {
  static std::map<std::string, Entry> all;
  return all;
}

// An exactly sized heap copy: a read one byte past the input is caught by the
// address sanitizer, as it is under libFuzzer.
void run(Entry entry, const std::string& bytes) {
  auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  entry(copy.get(), bytes.size());
}

}  // namespace

bool registerTarget(const char* name, Entry entry) { return targets().emplace(name, entry).second; }

}  // namespace fuzzreplay

int main(int argc, char** argv) {
  using namespace fuzzreplay;
  const auto target = argc > 1 ? targets().find(argv[1]) : targets().end();
  if (target == targets().end()) {
    std::fprintf(stderr, "usage: %s TARGET <input file or directory>...\ntargets:", argv[0]);
    for (const auto& [name, entry] : targets()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    const fs::path arg = argv[i];
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      for (fs::recursive_directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) inputs.push_back(it->path());
      if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", argv[i], ec.message().c_str());
        return 2;
      }
    } else if (fs::is_regular_file(arg, ec)) {
      inputs.push_back(arg);
    } else {
      std::fprintf(stderr, "%s: no such file or directory\n", argv[i]);
      return 2;
    }
  }
  // A replay that finds nothing would pass while testing nothing.
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s TARGET <input file or directory>... (no inputs found)\n", argv[0]);
    return 2;
  }
  std::sort(inputs.begin(), inputs.end());

  run(target->second, {});
  for (const fs::path& path : inputs) {
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 2;
    }
    run(target->second, bytes);
  }
  std::printf("%zu inputs passed\n", inputs.size());
  return 0;
}
