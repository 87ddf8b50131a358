// SimResources: where the simulators and the demo find the files they ship with
// (the client's bundle files, the test CA and server certificate, the cashier's
// private key). They live in a "corv-resources" directory that the build lays out
// next to its executables; it is looked up from the running executable's own
// location upward, so a build tree, or an executable moved together with its
// "corv-resources" directory, works from any working directory. The environment
// variable CORV_RESOURCE_DIR, when set, names the directory instead. Thread-safe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sim {

// The "corv-resources" directory; empty when none is found.
const std::filesystem::path& resourceDir();

// Why resourceDir() is empty, in one line that says what to do; empty when it was found.
std::string resourceDirMissing();

// `relative` inside resourceDir(), e.g. "resources/orvipay.plist" or
// "sim/harness/tls/ca.pem". With no directory found, the path beside the executable
// where it was looked for first: opening it fails and the message says where.
std::filesystem::path resourcePath(std::string_view relative);

}  // namespace sim
