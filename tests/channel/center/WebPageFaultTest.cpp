// The server's web pages that the SDK opens in its own web page screen (agreements,
// privacy, the anti-addiction rules, customer service, a welfare article, the daily
// tasks), each against every way the server can fail: the load ends (a failure is
// logged, an error page is shown as the server sent it), the player leaves by the back
// button to where they were, and once the server is well the same page opened again
// shows its content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "channel/center/WCSuTabBarVC.h"
#include "channel/center/WCSuWebVC.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "sim/channel/ChannelWelfareState.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCSuWebVC;

namespace {

class WebPageFaultTest : public coupontest::CouponTest {
 protected:
  void prepare() override {
    channel->withState([](sim::ChannelState& state) {
      state.welfare().activities[coupontest::kGameId] = {{.id = 7, .title = "周末双倍经验", .date = "2026-05-01"}};
    });
  }
};

TEST_F(WebPageFaultTest, APageTheServerFailsLeavesAWayBackAndOpensOnceTheServerIsWell) {
  struct Page {
    const char* name;
    const char* route;  // under the API base
    const char* query;  // null: the user center's signed tasks URL
    const char* heading;  // the page's own title
  } pages[] = {
      {"用户协议", "Agreement/xieyi", "", "用户协议"},
      {"隐私协议", "User/yinsi", "", "隐私协议"},
      {"防沉迷", "Agreement/Information2", "", "防沉迷系统详情"},
      {"客服", "sdkservicesdk/sdk_kefu_index", "?username=player01", "客服中心"},
      {"文章", sim::ChannelWelfareState::kArticlePath, "?kind=activity&id=7", "周末双倍经验"},
      {"任务", "Agreement/rw", nullptr, "每日任务"},
  };
  struct Fault {
    const char* name;
    sim::RouteFault fault;
    bool timesOut;
    bool errorPage;  // a body came, which the web view shows as it is
  } faults[] = {
      {"time-out", sim::RouteFault::hanging(), true, false},
      {"HTTP 502", sim::RouteFault::withStatus(502, "<html><body>Bad Gateway</body></html>"), false, true},
      {"malformed body", sim::RouteFault::malformed("x12_34_5"), false, true},
      {"dropped connection", sim::RouteFault::dropped(), false, false},
  };
  for (const Page& p : pages) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(p.route) + " / " + f.name);
      restart();
      const std::string url =
          p.query ? channel->apiURL(p.route) + p.query : channel::WCSuTabBarVC::tasksURL("1700000000");
      const std::string route = std::string(sim::ChannelSim::kApiPrefix) + p.route;
      auto base = std::make_shared<platform::ViewController>();
      auto nav = std::make_shared<platform::NavigationController>(base);
      window->setRootViewController(nav);
      settle();
      channel->fault(p.route, f.fault);

      platform::LogCapture logs;
      auto page = WCSuWebVC::page(p.name, url, true);
      nav->pushViewController(page, false);
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->requests(route).size() == 1; }));
      if (f.timesOut) advance(platform::toSeconds(platform::HttpRequest().timeout) + 1);
      settle();
      auto web = page->webView();
      ASSERT_TRUE(web);
      EXPECT_FALSE(web->isLoading()) << "the load has ended";
      EXPECT_NE(web->title(), p.heading);
      EXPECT_EQ(logs.contains("加载失败"), !f.errorPage);
      if (f.errorPage) {
        auto shown = std::dynamic_pointer_cast<platform::StaticPage>(web->page());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->html(), *f.fault.body) << "the server's own error page";
      }

      driver.tap("返回");
      driver.settle();
      EXPECT_EQ(nav->topViewController(), base.get()) << "the back button leaves the page";

      channel->clearFault(p.route);
      auto again = WCSuWebVC::page(p.name, url, true);
      nav->pushViewController(again, false);
      settle();
      driver.settle();
      EXPECT_EQ(again->webView()->title(), p.heading);
      EXPECT_EQ(channel->requests(route).size(), 2u);
    }
  }
}

}  // namespace
