// Writing the files a test app's bundle holds.
#pragma once

#include <filesystem>

#include "platform/foundation/Value.h"

namespace corvtest {

// Writes `contents` as an XML property list at `path`; a failure fails the test.
void writePlist(const std::filesystem::path& path, const platform::Value& contents);

}  // namespace corvtest
