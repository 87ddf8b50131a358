// Writing the files a test app's bundle holds, and finding what the app set aside.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/foundation/Value.h"

namespace corvtest {

// Writes `contents` as an XML property list at `path`; a failure fails the test.
void writePlist(const std::filesystem::path& path, const platform::Value& contents);

// The copies of `path` that the app moved aside as damaged ("<name>.damaged-..."), beside it.
std::vector<std::filesystem::path> damagedCopiesOf(const std::filesystem::path& path);

}  // namespace corvtest
