// The simulated world's bundle points the client at every simulator it started.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/PropertyList.h"
#include "sim/world/SimWorld.h"

namespace {

using platform::Value;

// A file that cannot be read records a failure and gives a none Value, so the comparisons that
// follow fail with it and the test still runs to its end.
Value plist(const std::filesystem::path& path) {
  auto read = platform::PropertyList::readFile(path);
  EXPECT_TRUE(read.ok()) << path;
  return read.ok() ? *read : Value();
}

TEST(SimWorldTest, TheBundleNamesTheSimulatorsAndTheSharedProduct) {
  sim::SimWorld world;
  ASSERT_TRUE(world.start()) << world.error();
  const auto dir = std::filesystem::path(::testing::TempDir()) / "simworld-bundle";
  // Files left by an earlier run would let the existence check below pass without being written
  // now.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(world.writeBundle(dir)) << world.error();

  const Value servers = plist(dir / "servers.plist");
  // The bundle names the last API server: with three of them, the one at index 2.
  EXPECT_EQ(servers["tessel.api"], Value(world.aggregation().apiBase(world.aggregation().apiServerCount() - 1)));
  EXPECT_EQ(servers["channel.api"], Value(world.channel().apiBase()));
  EXPECT_EQ(servers["publisher.order"], Value(world.publisher().orderUrl()));
  EXPECT_EQ(servers["orvipay.mgw"], Value(world.gateway().gatewayURL()));
  const Value publisher = plist(dir / "CorvSuperSDK.plist");
  EXPECT_EQ(publisher["loginUrl"], Value(world.publisher().loginUrl()));
  EXPECT_EQ(publisher["orderUrl"], Value(world.publisher().orderUrl()));
  const Value cfg = plist(dir / "tesselChannel.cfg");
  EXPECT_EQ(cfg["product_code"], Value(sim::AggregationSeed::kDefaultProductCode));
  EXPECT_EQ(cfg["product_key"], Value(sim::AggregationSeed::kDefaultProductKey));
  // The URL scheme below ends in this id, so an empty one would reduce that check to the bare
  // prefix.
  EXPECT_FALSE(world.gameId().empty());
  const Value info = plist(dir / "Info.plist");
  EXPECT_EQ(info["CFBundleURLTypes"][0]["CFBundleURLSchemes"][0], Value("VorlixOrviPayScheme" + world.gameId()));
  EXPECT_TRUE(std::filesystem::exists(dir / "WCSDK.bundle"));
  std::filesystem::remove_all(dir);
}

}  // namespace
