/*
 * Checks the tabbed user center from the addresses it builds to the way it and its web pages
 * close. The address tests take a query apart again without decoding it, so that order and
 * percent-encoding are compared exactly as sent. The others present the center or push a page in
 * the fixture's window, settle the driver, and then look at the controllers, the log and the apps
 * that were opened. They rely on the player, channel and app values the fixture sets up.
 */
#include "channel/center/WCSuTabBarVC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/center/WCSuWebVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/URL.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/center/CenterTestSupport.h"

using channel::NSStringURLEncode;
using channel::ShareVale;
using channel::WCSuTabBarVC;
using channel::WCSuWebVC;

namespace {

using TabBarTest = centertest::CenterTest;

// The query of `url` as raw name/value pairs, in order.
std::vector<std::pair<std::string, std::string>> queryOf(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> out;
  // Without a '?' find gives npos, and npos + 1 wraps to 0, so the whole text is then taken as the
  // query.
  std::string query = url.substr(url.find('?') + 1);
  std::size_t start = 0;
  // The <= lets an empty last piece through: "a=1&" gives {a, 1} and a pair of empty strings,
  // which shows up as an extra entry in the callers' size checks.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    std::size_t eq = pair.find('=');
    // Only the first '=' splits, so "a=b=c" gives {a, b=c}; a piece without one becomes a name
    // with an empty value.
    out.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    start = end + 1;
  }
  return out;
}

TEST_F(TabBarTest, TheTasksURLIsSignedOverRawValuesAndCarriesThemPercentEncoded) {
  struct Case {
    const char* userName;
    const char* gameID;
    const char* encodedUser;
  };
  // The second name holds only characters that encoding leaves alone. The third mixes in the
  // query's own separators, a space that must become %20 and not '+', and a '+' that must become
  // %2B. The empty row shows that all six names are sent even without values.
  const Case cases[] = {
      {"player1", "1001", "player1"},
      {"Pl.a_y-er~9", "1001", "Pl.a_y-er~9"},
      {"玩家 a&b=c+d", "10 01", "%E7%8E%A9%E5%AE%B6%20a%26b%3Dc%2Bd"},
      {"", "", ""},
  };
  auto& share = ShareVale::sharedInstance();
  const std::string idfa = platform::DeviceInfo::current().advertisingIdentifier();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userName);
    share.setUserName(std::string(c.userName));
    share.setGameID(std::string(c.gameID));
    std::string url = WCSuTabBarVC::tasksURL("1700000000");
    // With a start position of 0, rfind tries that position only, which makes this a prefix test.
    EXPECT_EQ(url.rfind(std::string(centertest::kApiBase) + "Agreement/rw?", 0), 0u) << url;
    auto query = queryOf(url);
    ASSERT_EQ(query.size(), 6u) << url;
    // Hashes the name as the player typed it, so "a&b" goes in with its '&' while the query
    // carries a%26b. The appkey part is hashed but never sent: the six pairs below do not include
    // it.
    std::string sign = NSStringURLEncode::md5String(std::string("username=") + c.userName +
                                                    "&appkey=tovelpa@!qrn&logintime=1700000000");
    EXPECT_EQ(query, (std::vector<std::pair<std::string, std::string>>{
                         {"username", c.encodedUser},
                         {"device", "ios"},
                         {"imel", platform::percentEncode(idfa, platform::PercentEncodeSet::Unreserved)},
                         {"gameid", platform::percentEncode(c.gameID, platform::PercentEncodeSet::Unreserved)},
                         {"logintime", "1700000000"},
                         {"sign", sign}}));
    EXPECT_EQ(platform::percentDecode(query[0].second), c.userName);
  }

  share.setUserName("玩家&1");
  // Compared as one string, so the order of the parameters counts too. The cpsId and appid values
  // are the channel and app IDs from the fixture's SetUp.
  std::string service = WCSuTabBarVC::customerServiceURL();
  EXPECT_EQ(service, std::string(centertest::kApiBase) +
                         "sdkservicesdk/sdk_kefu_index?username=%E7%8E%A9%E5%AE%B6%261&type=ios&cpsId=ch01&appid=7");
}

TEST_F(TabBarTest, TheTasksTabLoadsAURLSignedWithTheTimeItCarries) {
  // Moves time on before the center is made, so a timestamp taken earlier would no longer match.
  advance(1234);
  auto center = std::make_shared<WCSuTabBarVC>();
  center->loadViewIfNeeded();
  const std::string& url = center->tasksUrl();
  auto query = queryOf(url);
  ASSERT_EQ(query.size(), 6u);
  // Read again after the view has loaded: the comparison holds only while the clock still shows
  // the second in which the address was signed.
  std::string t = NSStringURLEncode::getNowTimeTimestamp();
  EXPECT_EQ(query[4], (std::pair<std::string, std::string>{"logintime", t}));
  EXPECT_EQ(query[5].second, NSStringURLEncode::md5String("username=player1&appkey=tovelpa@!qrn&logintime=" + t));
  // The tasks tab is third only while the tab before it can be made; in the test below, with the
  // welfare scene missing, it moves up to second.
  auto tasks = std::dynamic_pointer_cast<platform::NavigationController>(center->viewControllers()[2]);
  ASSERT_TRUE(tasks);
  auto page = std::dynamic_pointer_cast<WCSuWebVC>(tasks->viewControllers().front());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->url(), url);
  EXPECT_EQ(page->name(), "任务");
  EXPECT_FALSE(page->isShowSuperVc());
  EXPECT_FALSE(center->shouldAutorotate());
}

// A scene the storyboard cannot make is logged and its tab left out, as every other
// missing controller is; the other tabs stay and keep their order.
TEST_F(TabBarTest, ATabWhoseSceneIsMissingIsLoggedAndLeftOut) {
  // The scene's maker now returns null. This and the log capture have to be in place before the
  // center is presented, or the failed lookup would be missed.
  platform::Storyboard::registerScene(WCSuTabBarVC::kStoryboard, "WCSuWelfareVC", [] { return nullptr; });
  platform::LogCapture logs;
  auto center = std::make_shared<WCSuTabBarVC>();
  center->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
  root->presentViewController(center, false);
  driver.settle();
  EXPECT_TRUE(logs.contains("no scene \"WCSuWelfareVC\""));
  std::vector<std::string> titles;
  for (const auto& tab : center->viewControllers()) titles.push_back(tab->tabBarItem().title());
  EXPECT_EQ(titles, (std::vector<std::string>{"我的", "任务", "攻略", "客服"}));
}

TEST_F(TabBarTest, TheTabBarPassesADismissalOnOnlyWhileItPresentsAScreenOfItsOwn) {
  auto center = std::make_shared<WCSuTabBarVC>();
  center->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
  root->presentViewController(center, false);
  driver.settle();
  auto sheet = std::make_shared<platform::ViewController>();
  center->presentViewController(sheet, false);
  driver.settle();
  center->dismissViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(center->presentedViewController(), nullptr) << "its own screen closes";
  EXPECT_EQ(root->presentedViewController(), center);
  // With nothing presented, the usual UIKit rule hands a dismissal on to the presenter, here the
  // root, which would close the center. The tab bar drops the call instead.
  center->dismissViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(root->presentedViewController(), center) << "the center itself stays";
}

TEST_F(TabBarTest, WebPagesHandBoxLinksToTheBoxAppAndLeaveByTheirHistoryFirst) {
  ShareVale::sharedInstance().setIosWapBoxUrl("pexaBox://open?from=center");
  std::vector<std::string> boxOpened;
  platform::InstalledApps::current().install("pexaBox", "com.box.test",
                                             [&](const std::string& url) { boxOpened.push_back(url); });
  auto page = std::dynamic_pointer_cast<WCSuWebVC>(
      platform::Storyboard::storyboardWithName("WCSuTabBarVC")->instantiateViewControllerWithIdentifier("WCSuWebVC"));
  ASSERT_TRUE(page);
  // The title, address and flags go in before the push, so that they are there when the page's
  // view loads.
  page->setName("用户协议");
  page->setUrl(std::string(centertest::kApiBase) + "Agreement/yz");
  page->setIsShowSuperVc(true);
  page->setIsShowMore(true);
  // Gives the navigation stack a controller under the page, so that there is something to pop back
  // to.
  auto base = std::make_shared<platform::ViewController>();
  auto nav = std::make_shared<platform::NavigationController>(base);
  window->setRootViewController(nav);
  // Starts before the push, since the message that loading has begun is logged on the way to the
  // settled screen.
  platform::LogCapture logs;
  nav->pushViewController(page, false);
  driver.settle();
  EXPECT_TRUE(driver.exists("用户协议"));
  platform::mainLoop().pumpUntilIdle();
  EXPECT_TRUE(logs.contains("开始加载"));
  EXPECT_TRUE(logs.contains("加载失败")) << "no page is served at the test host";

  driver.tap("更多");
  auto& opened = platform::InstalledApps::current().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), page->url()) << "the browser gets the page";

  auto web = page->webView();
  ASSERT_TRUE(web);
  // The link is plain http with another address inside its query, so a check of its scheme alone
  // would let it load. What the box app receives is the configured address, not any part of this
  // link.
  web->navigateFromPage("http://other.test/go?next=vorlix://rw&x=1");
  driver.settle();
  EXPECT_EQ(boxOpened, (std::vector<std::string>{"pexaBox://open?from=center"}));
  EXPECT_EQ(web->URL().find("other.test"), std::string::npos) << "the load is refused";

  driver.tap("返回");
  driver.settle();
  // The first load failed and the second was refused, so the web view has no history to step back
  // through and the tap leaves the page.
  EXPECT_EQ(nav->topViewController(), base.get()) << "with no history back pops the page";
}

}  // namespace
