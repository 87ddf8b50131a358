// corv: the client's executable. `demo` plays the roads against simulated servers on
// loopback; `sim` keeps those servers up with a bundle that points at them; `run` starts
// the client with a bundle's configuration; `help` and `version` say what it is.
#include "tools/corv/Commands.h"

int main(int argc, char** argv) { return corv::runCommandLine(argc, argv); }
