// corv: the client's executable. `demo` plays the roads against simulated servers on
// loopback; `run` starts the client with its bundled configuration; `version` prints it.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/corv/Demo.h"

namespace {

int usage() {
  std::fputs("usage: corv demo | run [bundle-dir] | version\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "version") {
    std::printf("corv %s\n", CORV_VERSION);
    return 0;
  }
  if (cmd == "demo") return corv::runDemo();
  if (cmd == "run") return corv::runClient(argc > 2 ? argv[2] : "");
  return usage();
}
