// A test app for the aggregation core: a fake channel adapter, a plug-in that records
// the events it hears, and a recorder of the notifications the game hears.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aggregation/core/PlugManager.h"
#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TesselSDK.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "tests/aggregation/core/FakeChannel.h"
#include "tests/support/TestProcess.h"

namespace aggtest {

// One event as the recording plug-in heard it: its selector and its array.
struct PlugEvent {
  std::string selector;
  aggregation::PlugArgs args;
};

// The events the recording plug-in heard in the current app.
std::vector<PlugEvent>& plugEvents();
// Their selectors only, in order.
std::vector<std::string> plugSelectors();

struct Posted {
  std::string name;
  platform::Value userInfo;
};

class FacadeFixture : public ::testing::Test {
 protected:
  FacadeFixture();
  // A new app on the same device, set up the same way.
  void relaunch();

  aggregation::TesselSDK& sdk() { return aggregation::TesselSDK::defaultInstance(); }
  aggregation::SDKCooperater& shared() { return aggregation::SDKCooperater::shareCooperater(); }
  // What the adapter posts.
  static void adapterPosts(const char* name, platform::Value userInfo = {});
  // The game-facing notifications posted so far with that name.
  std::vector<platform::Value> posted(const std::string& name) const;

  void setUpApp();

  corvtest::TestProcess app;
  std::shared_ptr<FakeChannel> channel;
  std::vector<Posted> heard;
  platform::NotificationObservation observation;
};

}  // namespace aggtest
