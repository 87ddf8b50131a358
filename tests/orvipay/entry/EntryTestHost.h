// A host app for the payment entry tests: its Info.plist names the bundle id, the
// build and the return scheme; its application delegate hands "safepay" URLs of that
// scheme to the facade as the channel SDK does, and everything that reaches a
// callback or the app's life cycle is recorded in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvipay/entry/VuvazuZOD.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "tests/support/TestProcess.h"

using namespace orvipay;

namespace orvtest {

class EntryTestHost {
 public:
  static constexpr const char* kScheme = "VorlixOrviPayScheme7";
  static constexpr const char* kBundleId = "com.corv.test";
  static constexpr const char* kBuild = "42";

  struct Options {
    bool infoPlist = true;
    bool launch = true;
  };
  EntryTestHost() : EntryTestHost(Options{}) {}
  explicit EntryTestHost(Options options);

  VuvazuZOD& facade() { return VuvazuZOD::defaultService(); }
  // A callback that records into `results`.
  VuvazuZOD::ResultBlock recorder(std::vector<platform::Value>& results);
  // payOrder with the host's scheme; its callback records into `results`.
  void pay(const std::string& order, bool dynamicLaunch = false);
  // Runs posted main-queue work until none is left.
  void drain();

  corvtest::TestProcess app;
  std::vector<platform::Value> results;          // the payOrder callback
  std::vector<platform::Value> standbyResults;   // the standby callback of the URL hook
  std::function<void()> afterStandbyResult;      // runs inside that callback, after recording
  std::vector<std::string> events;               // life cycle and URLs, in order

 private:
  std::shared_ptr<platform::ApplicationDelegate> delegate_;
};

}  // namespace orvtest
