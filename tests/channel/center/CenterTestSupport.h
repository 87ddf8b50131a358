// Helpers of the user-center tests: a test app whose servers point the SDK API
// base at a test host, with a key window and a root controller, a logged-in player,
// and a login that does what the SDK's login success does with the helper button.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "platform/ui/UIDriver.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace centertest {

inline constexpr const char* kApiBase = "http://channel.test/sdkapicoupon2/";

class CenterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void advance(double seconds);
  // Puts the button up as a login success does, with a report that records each
  // call and keeps its end-of-play callback.
  std::shared_ptr<channel::CXRHelperBtn> login();
  // A finger on `from`, one arming move, then moves to `to` and lifts there (or is
  // cancelled there).
  void drag(platform::Point from, platform::Point to, bool cancel = false);
  void touch(platform::TouchPhase phase, platform::Point at, platform::Point previous);
  void tap(platform::Point at);
  platform::Point visibleButtonPoint() const;

  corvtest::TestProcess app;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> root;
  platform::UIDriver driver;
  std::vector<std::pair<std::string, std::string>> failures;  // what the failure callback got
  std::vector<std::function<void(const std::string&)>> reports;  // one per report sent
  std::shared_ptr<channel::CXRHelperBtn> button;
};

}  // namespace centertest
