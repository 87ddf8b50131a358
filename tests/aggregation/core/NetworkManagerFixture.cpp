/*
 * Builds the app that the server-client tests run in and takes it down again. SetUp starts the
 * servers first, because their base URLs go into servers.plist, then installs the adapter and
 * hands over the configuration callbacks. Replies to the shared manager's requests land in an
 * Outcome, which settle waits for, while passWhenHeld moves virtual time past a held request.
 */
#include "tests/aggregation/core/NetworkManagerFixture.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "tests/support/BundleFiles.h"

namespace aggcoretest {

using corvtest::writePlist;

std::shared_ptr<FakeAdapter> FakeAdapter::install() {
  auto adapter = std::make_shared<FakeAdapter>();
  aggregation::TesselChannelProtocol::setDefaultChannel(adapter);
  return adapter;
}

void NetworkManagerFixture::SetUp() {
  for (int i = 0; i < 3; ++i) {
    api.push_back(std::make_unique<sim::SimServer>());
    sim::SimServer& server = *api.back();
    ASSERT_TRUE(server.start());
    // Each server names its own index, so a reply such as {"result":true,"data":{"server":1}}
    // tells a test which one answered. The index is captured by value because the handler outlives
    // the loop.
    server.route("POST", "/*", [i](const sim::SimRequest&) {
      return sim::SimResponse::json(R"({"result":true,"data":{"server":)" + std::to_string(i) + "}}");
    });
  }
  ASSERT_TRUE(hosts.start());
  hosts.route("*", "/api/*", [](const sim::SimRequest&) { return sim::SimResponse::json(R"({"result":true})"); });
  writePlist(app.bundleDir() / "servers.plist", platform::Value{{"tessel.api", api[0]->baseURL()},
                                                                {"tessel.gateway", hosts.baseURL()},
                                                                {"tessel.config", hosts.url("/config")},
                                                                {"tessel.serverip", hosts.url("/ip")}});
  writePlist(app.bundleDir() / "Info.plist", platform::Value{{"CFBundleShortVersionString", "3.1.0"}});
  adapter = FakeAdapter::install();
  ASSERT_EQ(aggregation::TesselChannelProtocol::defaultChannel(), adapter)
      << "another adapter class holds the name \"TesselChannel\" in this program";
  // The previous callbacks are kept for TearDown: the second one here captures this, so it must
  // not stay installed once the fixture is gone. It reads payParams when called, so a test can
  // change the value between requests.
  previous_ = aggregation::NetworkManager::setCooperater({[] {
                                                            aggregation::TesselSDKInitConfigure cfg;
                                                            cfg.productCode = kProductCode;
                                                            cfg.productKey = kProductKey;
                                                            return cfg;
                                                          },
                                                          [this] { return payParams; }, nullptr});
  manager().setServeUrls(apiBases());
}

void NetworkManagerFixture::TearDown() { aggregation::NetworkManager::setCooperater(std::move(previous_)); }

std::vector<std::string> NetworkManagerFixture::apiBases() const {
  std::vector<std::string> bases;
  for (const auto& server : api) bases.push_back(server->baseURL());
  return bases;
}

aggregation::NetworkManager::Reply NetworkManagerFixture::catcher(const std::shared_ptr<Outcome>& outcome) {
  // The closure shares ownership of the outcome, so a late reply still has somewhere to land.
  return [outcome](std::optional<platform::Value> reply) {
    EXPECT_TRUE(platform::isMainThread());
    ++outcome->calls;
    outcome->reply = std::move(reply);
  };
}

bool NetworkManagerFixture::settle(const std::shared_ptr<Outcome>& outcome) {
  return platform::mainLoop().runUntil([&] { return outcome->calls > 0; });
}

void NetworkManagerFixture::passWhenHeld(sim::SimServer& server, std::size_t count, platform::Duration step) {
  // Time moves only after the server has the request; advancing earlier could pass before the
  // request's time-out is running.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server.requestCount() >= count; }));
  platform::mainLoop().advance(step);
}

}  // namespace aggcoretest
