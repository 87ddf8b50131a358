// The coupon centre against the simulated channel server, through the headless UI on
// the virtual clock: the game's vouchers with the sub-account's claim state, claiming
// one and all, reopening, my coupons from the bar button, refusals and every way the
// server can fail.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/pay/coupons/WCSuCouponCell.h"
#include "channel/pay/coupons/WCSuCouponVC.h"
#include "channel/pay/coupons/WCSuMyCouponVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"
#include "tests/channel/core/ServerFaults.h"

using channel::WCSuCouponCell;
using channel::WCSuCouponVC;
using platform::Value;
namespace Path = channel::WCApi::Path;

namespace {

// Adds opening, closing and reading of the coupon centre to the shared coupon fixture. `nav`
// starts out null and is kept between openings, so a test can close the centre and open it again
// on the same stack.
class CouponCentreTest : public coupontest::CouponTest {
 protected:
  // The mine page pushes the centre from the storyboard, setting nothing. Pushed
  // without animation, so a toast of the first load is still up once it is there.
  std::shared_ptr<WCSuCouponVC> open(bool waitForList = true) {
    // The stack is built on the first opening only. Resetting `nav` makes the next open() build a
    // new one and set it as the window's root.
    if (!nav) {
      nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
      window->setRootViewController(nav);
      settle();
    }
    // The cast gives null if the storyboard scene holds another class. That is recorded as a
    // failure and null is returned, so callers that go on to use the centre should check it.
    auto centre = std::dynamic_pointer_cast<WCSuCouponVC>(
        platform::Storyboard::storyboardWithName(WCSuCouponVC::kStoryboard)
            ->instantiateViewControllerWithIdentifier(WCSuCouponVC::kScene));
    EXPECT_NE(centre, nullptr);
    if (!centre) return nullptr;
    nav->pushViewController(centre, false);
    // Passing false returns with the first list request still unanswered, which the fault test
    // needs to control the clock itself.
    if (waitForList) settle();
    return centre;
  }

  void close() {
    nav->popViewControllerAnimated(false);
    settle();
  }

  // Reads the data source, so claimed vouchers are included even though their rows do not show.
  // Compare with visibleCids, which asks the table.
  std::vector<std::string> cids(const WCSuCouponVC& centre) const {
    std::vector<std::string> out;
    for (const auto& row : centre.dataSource) out.push_back(row["cid"].stringValue());
    return out;
  }

  // The rows a player sees: height above 0 and the cell not hidden.
  std::vector<std::string> visibleCids(WCSuCouponVC& centre) const {
    std::vector<std::string> out;
    auto table = centre.tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
      // A claimed voucher keeps its row at height 0, so counting rows is not enough. A row is
      // listed only if its cell is of the right class, is not hidden and has some height.
      auto cell = std::dynamic_pointer_cast<WCSuCouponCell>(table->cellForRowAtIndexPath({0, row}));
      if (cell && !cell->isHidden() && table->rectForRowAtIndexPath({0, row}).size.height > 0)
        out.push_back(cell->model().cidText());
    }
    return out;
  }

  std::shared_ptr<WCSuCouponCell> cell(WCSuCouponVC& centre, int row) const {
    return std::dynamic_pointer_cast<WCSuCouponCell>(centre.tableView()->cellForRowAtIndexPath({0, row}));
  }

  void tapRow(WCSuCouponVC& centre, int row) {
    // `row` is an index into the full list, hidden rows included: with 12 claimed, voucher 13 is
    // still row 2. The settle lets the claim be answered before the caller looks at the screen.
    driver.tap(cell(centre, row));
    settle();
  }

  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(CouponCentreTest, ListsTheGamesVouchersAndClaimsOneThenAllForTheSubAccount) {
  // Voucher 12 is held by sub-account 31, the one in use, so it counts as claimed. Voucher 13 is
  // held by sub-account 32 only and must still be offered, which shows that claims are kept per
  // sub-account.
  hold(12, "31");
  hold(13, "32");
  auto centre = open();
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->navTitleL->text(), "抵扣券领取");
  EXPECT_TRUE(driver.exists("我的抵扣券"));
  ASSERT_EQ(channel->calls(Path::kCouponList).size(), 1u);
  EXPECT_FALSE(channel->calls(Path::kCouponList)[0].coded);
  EXPECT_EQ(channel->calls(Path::kCouponList)[0].params,
            (Value{{"username", "player01"}, {"type", "ios"}, {"cpsId", "77"}, {"gid", "2001"}, {"xiaohao_id", "31"}}));

  EXPECT_EQ(cids(*centre), (std::vector<std::string>{"11", "12", "13"})) << "another game's voucher is not offered";
  EXPECT_EQ(visibleCids(*centre), (std::vector<std::string>{"11", "13"})) << "a claimed voucher keeps a 0 pt row";
  auto first = cell(*centre, 0);
  EXPECT_EQ(first->moneyL->text(), "3");
  EXPECT_EQ(first->manL->text(), "满10元可用");
  EXPECT_EQ(first->showL->text(), "适用于《通用游戏》");
  EXPECT_EQ(first->timeL->text(), "2026-12-01至2026-12-31");
  EXPECT_NE(first->bgPic->image(), nullptr);
  EXPECT_EQ(centre->tableView()->rectForRowAtIndexPath({0, 0}).size.height, WCSuCouponVC::kRowHeight);
  EXPECT_TRUE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle)) << "the list is one page";

  tapRow(*centre, 0);
  ASSERT_EQ(channel->calls(Path::kClaimCoupon).size(), 1u);
  // The claim is sent coded while the list request above is not, so the two calls go out in
  // different forms.
  EXPECT_TRUE(channel->calls(Path::kClaimCoupon)[0].coded);
  EXPECT_EQ(channel->calls(Path::kClaimCoupon)[0].params,
            (Value{{"cid", "11"}, {"username", "player01"}, {"xiaohao_id", "31"}}));
  EXPECT_TRUE(driver.exists(WCSuCouponVC::kClaimed));
  EXPECT_EQ(visibleCids(*centre), (std::vector<std::string>{"13"}));
  EXPECT_EQ(cids(*centre), (std::vector<std::string>{"11", "12", "13"})) << "the other rows keep their places";
  // A claim marks the row's model and does not remove the row, so its index stays valid while the
  // row drops out of sight.
  EXPECT_TRUE(centre->modelAt(0).isGet());
  // The wait lets the first toast go. Claiming all shows the same text, and a toast left over from
  // the single claim would satisfy the check below by itself.
  advance(3);

  driver.tap(WCSuCouponVC::kClaimAllTitle);
  settle();
  ASSERT_EQ(channel->calls(Path::kClaimAllCoupons).size(), 1u);
  EXPECT_EQ(channel->calls(Path::kClaimAllCoupons)[0].params,
            (Value{{"gid", "2001"}, {"username", "player01"}, {"xiaohao_id", "31"}}));
  EXPECT_TRUE(driver.exists(WCSuCouponVC::kClaimed));
  EXPECT_TRUE(centre->dataSource.empty()) << "the list is left empty";
  // The server's own state is checked as well as the screen: 13 is now held by sub-account 31 too,
  // while 14, which was not in the list, has not been claimed along with the rest.
  channel->withState([](sim::ChannelState& state) {
    EXPECT_TRUE(state.coupons().holds(coupontest::kUser, "31", 11));
    EXPECT_TRUE(state.coupons().holds(coupontest::kUser, "31", 13));
    EXPECT_FALSE(state.coupons().holds(coupontest::kUser, "31", 14));
  });
  advance(3);

  // Opened again, the centre lists them all as claimed: no visible row, only the footer.
  close();
  // A new centre asks the server again, which is why the list emptied by claiming all is full
  // again here. Its three rows are all claimed, so none of them is visible.
  centre = open();
  EXPECT_EQ(cids(*centre), (std::vector<std::string>{"11", "12", "13"}));
  EXPECT_TRUE(visibleCids(*centre).empty());
  EXPECT_TRUE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle));
}

TEST_F(CouponCentreTest, TheBarButtonPushesMyCouponsAndTheBoxButtonOpensTheBox) {
  // The box app is installed before the tap so that its own scheme can be opened and show up in
  // openedURLs().
  platform::InstalledApps::current().install("pexaBox", "com.test.box", [](const std::string&) {});
  auto centre = open();
  driver.tap(WCSuCouponVC::kBoxTitle);
  EXPECT_EQ(platform::InstalledApps::current().openedURLs(), std::vector<std::string>{"pexaBox://tasks"});
  driver.tap("我的抵扣券");
  settle();
  EXPECT_NE(dynamic_cast<channel::WCSuMyCouponVC*>(nav->topViewController()), nullptr);
}

TEST_F(CouponCentreTest, WithoutANavigationControllerMyCouponsIsLoggedAndNotShown) {
  // The centre is made directly and presented on the game instead of being pushed, so it has no
  // navigation controller to push my coupons onto.
  auto centre = std::make_shared<WCSuCouponVC>();
  game->presentViewController(centre, false);
  settle();
  // The capture starts after the first load, so the message found in it comes from the call below.
  platform::LogCapture log;
  centre->goToMyCouponVC();
  EXPECT_TRUE(log.contains("no navigation controller"));
  EXPECT_EQ(game->presentedViewController(), centre);
}

// Refusals toast the server's message and change nothing.
TEST_F(CouponCentreTest, RefusalsToastTheServersMessageAndLeaveTheRows) {
  auto centre = open();
  // In these replies `a` set to 0 marks a refusal and `b` carries the message that has to be
  // toasted word for word. Nothing is held in this test, so all three rows are visible and must
  // stay so.
  channel->script(Path::kClaimCoupon, Value{{"a", 0}, {"b", "该券已领完"}}, 1);
  tapRow(*centre, 0);
  EXPECT_TRUE(driver.exists("该券已领完"));
  EXPECT_EQ(visibleCids(*centre), (std::vector<std::string>{"11", "12", "13"}));
  advance(3);

  // With a null sub-account the parameter is left out of the request altogether instead of being
  // sent empty. The centre does not stop the claim itself, and the message comes from the server.
  channel::ShareVale::sharedInstance().setXiaohao_id(Value());
  driver.tap(WCSuCouponVC::kClaimAllTitle);
  settle();
  EXPECT_FALSE(channel->calls(Path::kClaimAllCoupons)[0].params.contains("xiaohao_id"));
  EXPECT_TRUE(driver.exists("请选择要领取的小号")) << "the simulated server's refusal";
  EXPECT_EQ(visibleCids(*centre), (std::vector<std::string>{"11", "12", "13"}));
  advance(3);

  // A refused list differs from a refused claim: its message is toasted too, but there are no rows
  // to keep and no footer is shown.
  close();
  channel->script(Path::kCouponList, Value{{"a", 0}, {"b", "活动已结束"}, {"c", ""}}, 1);
  centre = open();
  EXPECT_TRUE(driver.exists("活动已结束"));
  EXPECT_TRUE(centre->dataSource.empty());
  EXPECT_FALSE(centre->showRefreshFooter());
}

// Every request of the centre against every way the server can fail: a claim toasts
// "服务器错误" and leaves the rows, the list shows nothing and no footer.
TEST_F(CouponCentreTest, ServerFaultsToastForClaimsAndLeaveTheListSilent) {
  for (const chtest::ServerFault& f : chtest::kServerFaults) {
    for (const char* path : {Path::kCouponList, Path::kClaimCoupon, Path::kClaimAllCoupons}) {
      SCOPED_TRACE(std::string(f.name) + " on " + path);
      // Each round needs a fresh start, because the wait below expects exactly one request to the
      // path and the rows must not carry a claim from an earlier round.
      restart();
      nav.reset();
      const bool list = std::string(path) == Path::kCouponList;
      // Opening the centre sends the list request, so a list fault has to be set beforehand. A
      // claim fault is set only after the list has loaded, since a claim needs rows to tap.
      if (list) channel->fault(path, f.fault);
      auto centre = open(!list);
      if (!list) {
        channel->fault(path, f.fault);
        if (std::string(path) == Path::kClaimCoupon)
          driver.tap(cell(*centre, 0));
        else
          driver.tap(WCSuCouponVC::kClaimAllTitle);
      }
      // The request must have gone out before the clock is moved, so that the whole timeout falls
      // after it.
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) == 1; }));
      // The list and the claims go through different network classes, each with its own timeout.
      // The extra 0.1 seconds carries the clock just past the limit.
      if (f.timesOut)
        advance(platform::toSeconds(list ? channel::CXRSdpNetTool::kTimeout : channel::NetWorkManager::kTimeout) +
                0.1);
      ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
      // One expectation covers both kinds: the server error toast must appear for the two claims
      // and must be absent for the list.
      EXPECT_EQ(driver.exists(WCSuCouponVC::kServerError), !list);
      EXPECT_FALSE(driver.exists(WCSuCouponVC::kClaimed));
      if (list) {
        EXPECT_TRUE(centre->dataSource.empty());
        EXPECT_FALSE(centre->showRefreshFooter());
      } else {
        EXPECT_EQ(visibleCids(*centre), (std::vector<std::string>{"11", "12", "13"}));
      }
    }
  }
}

}  // namespace
