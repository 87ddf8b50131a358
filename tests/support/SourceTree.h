// SourceTree: the checkout the tests were built from, for the fixtures they read in
// place. Only this helper's own unit knows the path, so no other compile line
// carries it and objects stay shareable between clones.
#pragma once

#include <filesystem>
#include <string_view>

namespace corvtest {

// `relative` inside the source checkout, e.g. "tests/platform/security/fixtures".
std::filesystem::path sourcePath(std::string_view relative);

}  // namespace corvtest
