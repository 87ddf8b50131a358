// The pay screen on the simulated channel server: a game window on screen, a logged-in
// player, the SDK bundle, and a record of what the game heard from the pay screen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "channel/core/net/NetWorkManager.h"
#include "channel/pay/screen/WCPayVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/channel/pay/PayAPIFixture.h"
#include "tests/support/SourceTree.h"

namespace payscreentest {

inline constexpr const char* kRole = "r-9";
inline constexpr const char* kServer = "s-3";
inline constexpr const char* kProduct = "钻石礼包";
inline constexpr const char* kProductDesc = "60钻石";
inline constexpr const char* kExtra = "cp-ext";

// One result the game heard: "success" (text, amount) or "failure" (text, code, amount).
struct Heard {
  std::string kind, text, code, amount;
  bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << h.kind << "(" << h.text << ", " << h.code << ", " << h.amount << ")";
}

inline Heard success(std::string text, std::string amount) { return {"success", std::move(text), "", std::move(amount)}; }
inline Heard failure(std::string text, std::string code, std::string amount) {
  return {"failure", std::move(text), std::move(code), std::move(amount)};
}

// The ways a server fails a request, for tables of cases.
struct Fault {
  const char* name;
  sim::RouteFault fault;
  bool timesOut;
};

// A server that holds the request until the client gives up, and never acts on it.
inline sim::RouteFault unanswered() {
  sim::RouteFault fault = sim::RouteFault::hanging();
  fault.status = 504;
  return fault;
}

inline const Fault kFaults[] = {
    {"time-out", unanswered(), true},
    {"HTTP 500", sim::RouteFault::withStatus(500), false},
    {"malformed body", sim::RouteFault::malformed("<html>bad gateway</html>"), false},
    {"dropped connection", sim::RouteFault::dropped(), false},
};

class PayScreenFixture : public paytest::PayAPIFixture {
 protected:
  void SetUp() override {
    paytest::PayAPIFixture::SetUp();
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    game = std::make_shared<platform::ViewController>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
  }

  // Sets what the pay-way reply offers.
  void offer(const std::vector<sim::ChannelPayWayRow>& ways, const std::string& discount = "1",
             bool billion = false, const std::string& billionDiscount = "1", bool billionCoupon = false) {
    channel->withState([&](sim::ChannelState& s) {
      s.pay().payWays = ways;
      s.pay().discount = discount;
      s.pay().billion = billion;
      s.pay().billionDiscount = billionDiscount;
      s.pay().billionCoupon = billionCoupon;
    });
  }

  // The game's pay call; the screen is on its way in and the pay-way request is out.
  std::shared_ptr<channel::WCPayVC> call(const std::string& amount = "6.00") {
    return channel::WCPayVC::loadToPayVCWithroleid(
        kRole, kServer, amount, kExtra, kProduct, kProductDesc,
        [this](const std::string& text, const std::string& money) { heard.push_back(success(text, money)); },
        [this](const std::string& text, const std::string& code, const std::string& money) {
          heard.push_back(failure(text, code, money));
        });
  }

  // The call and the screen's presentation.
  std::shared_ptr<channel::WCPayVC> present(const std::string& amount = "6.00") {
    auto screen = call(amount);
    driver.settle();
    return screen;
  }

  // Then the pay-way reply and the first row's selection. With `settleAfter` false
  // nothing waits for an animation, so a toast the reply brought is still on screen
  // (the screen may still be on its way in).
  std::shared_ptr<channel::WCPayVC> open(const std::string& amount = "6.00", bool settleAfter = true) {
    auto screen = settleAfter ? present(amount) : call(amount);
    settle();
    if (settleAfter) driver.settle();
    return screen;
  }

  // Lets requests come back and animations end.
  void pass() {
    driver.settle();
    settle();
    driver.settle();
  }
  static void advance(double seconds) { platform::mainLoop().advance(platform::seconds(seconds)); }

  // Lets the request come back, or, one the server holds, run into the client's time-out
  // once it is with the server (virtual time would otherwise end it before it got there).
  // Time moves in small steps, so a toast shown at the time-out is still up after it.
  void outwait(const Fault& f, const std::string& path) {
    if (f.timesOut) {
      const std::string route = std::string(sim::ChannelSim::kApiPrefix) + path;
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !channel->requests(route).empty(); }));
      const double limit = std::chrono::duration<double>(channel::NetWorkManager::kTimeout).count() + 1;
      for (double waited = 0; waited < limit && !driver.exists(channel::WCPayVC::kServerErrorMessage); waited += 0.1)
        advance(0.1);
    }
    settle();
  }

  std::string label(const std::string& identifier) const {
    return driver.find<platform::Label>(platform::Query::identifier(identifier))->text();
  }
  std::string struckLabel(const std::string& identifier) const {
    return driver.find<platform::Label>(platform::Query::identifier(identifier))->attributedText().string();
  }
  std::shared_ptr<platform::Button> button(const std::string& identifier) const {
    return driver.find<platform::Button>(platform::Query::identifier(identifier));
  }
  void tapPay() {
    driver.tap(button("payBtn"));
    pass();
  }
  bool screenShown() const { return driver.exists(platform::Query::identifier("payBtn")); }
  std::vector<sim::ChannelCall> payCalls(const std::string& path) const { return channel->calls(path); }

  std::shared_ptr<platform::ViewController> game;
  std::shared_ptr<platform::Window> window;
  platform::UIDriver driver;
  std::vector<Heard> heard;
};

}  // namespace payscreentest
