#include "tests/support/BundleFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/PropertyList.h"

namespace corvtest {

void writePlist(const std::filesystem::path& path, const platform::Value& contents) {
  auto plist = platform::PropertyList::write(contents, platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist.ok()) << path;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace corvtest
