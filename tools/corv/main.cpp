// corv: the client's executable. `demo` plays the roads against simulated servers on
// loopback (`--web-engine`: the game page in WebKitGTK, under xvfb-run -a); `run`
// starts the client with a bundle's configuration; `version` prints it.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/corv/Demo.h"
#include "tools/corv/Run.h"

namespace {

int usage() {
  std::fputs("usage: corv demo [--web-engine] | run [bundle-dir] | version\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "version" && argc == 2) {
    std::printf("corv %s\n", CORV_VERSION);
    return 0;
  }
  if (cmd == "demo") {
    corv::DemoOptions options;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--web-engine") != 0) return usage();
      options.webEngine = true;
    }
    return corv::runDemo(options);
  }
  if (cmd == "run" && argc <= 3) return corv::runClient(argc > 2 ? argv[2] : "");
  return usage();
}
