// Test fixture for the aggregation server client: an app whose servers.plist points at
// three small API servers and one host serving the gateway, the configuration and the
// server list; a fake channel adapter registered as the program's "TesselChannel"; the
// init configuration handed over as SDKCooperater does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aggregation/core/NetworkManager.h"
#include "aggregation/core/TesselChannelProtocol.h"
#include "platform/foundation/Value.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

namespace aggcoretest {

// An adapter that answers the facts the server client reads.
class FakeAdapter : public aggregation::TesselChannelProtocol {
 public:
  // Makes a new one the current app's adapter.
  static std::shared_ptr<FakeAdapter> install();

  std::set<std::string> offered{"channelCode", "channelVersion", "frameworkVersion", "userId",
                                "userNick",    "sessionId",      "realNameInfo"};
  platform::Value code = "977";
  std::optional<std::string> user = "u-1", nick = "nick 1", session = "sess-1";
  platform::Value realName{{"realName", true}, {"age", 17}};

  bool respondsToSelector(std::string_view selector) const override { return offered.count(std::string(selector)); }
  platform::Value channelCode() override { return code; }
  std::string channelVersion() override { return "3.2.1"; }
  std::string frameworkVersion() override { return "1.4"; }
  std::optional<std::string> userId() override { return user; }
  std::optional<std::string> userNick() override { return nick; }
  std::optional<std::string> sessionId() override { return session; }
  platform::Value realNameInfo() override { return realName; }
};

class NetworkManagerFixture : public ::testing::Test {
 protected:
  static constexpr const char* kProductCode = "73055";
  static constexpr const char* kProductKey = "tk5e81c0a3f27d";

  void SetUp() override;
  void TearDown() override;

  aggregation::NetworkManager& manager() { return aggregation::NetworkManager::sharedInstance(); }
  // The API servers' bases, in the order of the fixture's list.
  std::vector<std::string> apiBases() const;

  // What a callback got, and how often it was called.
  struct Outcome {
    int calls = 0;
    std::optional<platform::Value> reply;
  };
  aggregation::NetworkManager::Reply catcher(const std::shared_ptr<Outcome>& outcome);
  // Pumps until the callback ran; false when it did not within the real-time limit.
  bool settle(const std::shared_ptr<Outcome>& outcome);
  // Once `server` has taken `count` requests in all, moves virtual time on by `step`:
  // the time-out of a request it holds.
  void passWhenHeld(sim::SimServer& server, std::size_t count, platform::Duration step = platform::seconds(6));

  corvtest::TestProcess app;
  std::vector<std::unique_ptr<sim::SimServer>> api;
  sim::SimServer hosts;  // gateway ("/api/..."), configuration and server list
  std::shared_ptr<FakeAdapter> adapter;
  std::string payParams;

 private:
  aggregation::NetworkManager::Cooperater previous_;
};

}  // namespace aggcoretest
