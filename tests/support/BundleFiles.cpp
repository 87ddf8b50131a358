/*
 * Writes a Value to disk as a property list and finds sibling files by name prefix.
 */
#include "tests/support/BundleFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/PropertyList.h"

namespace corvtest {

// The assertions return from this function only, so the caller runs on after a failure. The parent
// directory must already exist.
void writePlist(const std::filesystem::path& path, const platform::Value& contents) {
  auto plist = platform::PropertyList::write(contents, platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist.ok()) << path;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::vector<std::filesystem::path> damagedCopiesOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> copies;
  const std::string prefix = path.filename().string() + ".damaged-";
  // With an error code, a directory that cannot be opened yields an empty list instead of
  // throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
  return copies;
}

}  // namespace corvtest
