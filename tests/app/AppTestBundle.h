// Writes the bundle files the shell reads ("CorvSuperSDK.plist", "servers.plist") into
// a test app's bundle, before the code that reads them first runs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/support/TestProcess.h"

namespace apptest {

inline void writeBundlePlist(const corvtest::TestProcess& app, const std::string& name, const platform::Value& value) {
  auto plist = platform::PropertyList::write(value, platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist);
  std::ofstream(app.bundleDir() / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

// The publisher configuration pointing at `publisher`, whose order endpoint is also the
// compiled-in one.
inline platform::Value publisherConfiguration(const sim::PublisherSim& publisher) {
  return platform::Value{{"appid", "10086"},
                         {"channelid", "3"},
                         {"subchid", "0"},
                         {"orderUrl", publisher.orderUrl()},
                         {"loginUrl", publisher.loginUrl()},
                         {"sdkappid", "1001"},
                         {"sdkgameid", "2002"},
                         {"sdkappkey", "key-1001"}};
}

inline void writePublisherBundle(const corvtest::TestProcess& app, const sim::PublisherSim& publisher) {
  writeBundlePlist(app, "CorvSuperSDK.plist", publisherConfiguration(publisher));
  writeBundlePlist(app, "servers.plist", publisher.serverEntries());
}

}  // namespace apptest
