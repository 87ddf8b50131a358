// The pay screen's coupon chooser against the simulated channel server, through the
// headless UI on the virtual clock: the coupons of the sub-account for the amount,
// the pick that closes it, the rows' texts and buttons for the replies the server may
// give, and every way the request can fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/pay/coupons/WCCouponsCell.h"
#include "channel/pay/coupons/WCCouponsVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCCouponsCell;
using channel::WCCouponsModel;
using channel::WCCouponsVC;
using platform::Value;
using sim::ChannelCouponStatus;
namespace Path = channel::WCApi::Path;

namespace {

// Each test drives a real chooser over the game's screen and judges it by three things: what the
// server was asked, what the cells show and what lands in picks. A test that needs its request
// still in flight calls presentFrom itself, because open returns only after everything has
// settled.
class CouponChooserTest : public coupontest::CouponTest {
 protected:
  // The check for null is an EXPECT because a fatal gtest assertion cannot be used in a function
  // that returns a value. Settling before the return means the reply has been handled and the rows
  // can be read at once.
  std::shared_ptr<WCCouponsVC> open(const std::string& money = "30") {
    auto chooser = WCCouponsVC::presentFrom(game, money, [this](const WCCouponsModel& m) { picks.push_back(m); });
    EXPECT_NE(chooser, nullptr);
    settle();
    return chooser;
  }

  // The cast gives null when the row has no cell or a cell of another type, and callers
  // dereference the result unchecked, so they assert the number of rows first.
  std::shared_ptr<WCCouponsCell> cell(const WCCouponsVC& chooser, int row) const {
    return std::dynamic_pointer_cast<WCCouponsCell>(chooser.tableView->cellForRowAtIndexPath({0, row}));
  }

  // Gets one entry each time the chooser calls back, so its size tells no pick, one pick and a
  // doubled pick apart. restart() does not empty it.
  std::vector<WCCouponsModel> picks;
};

// Five coupons are held but two may be listed. For sub-account 31 the usable 11 and 12 stay; 13 is
// already used, the second 11 belongs to sub-account 32, and the last 12 belongs to the account
// itself.
TEST_F(CouponChooserTest, ListsTheSubAccountsCouponsForTheAmountAndAPickClosesItWithTheCoupon) {
  hold(11, "31");
  hold(12, "31");
  hold(13, "31", ChannelCouponStatus::Used);
  hold(11, "32");
  hold(12, "");
  auto chooser = open("30");
  ASSERT_EQ(channel->calls(Path::kOrderCoupons).size(), 1u);
  EXPECT_TRUE(channel->calls(Path::kOrderCoupons)[0].coded);
  // The whole map is compared, so a missing or an extra parameter fails too. The values trace back
  // to start(): the user, VORLIX_APPID 1001, VORLIX_GAMEID 2001, VORLIX_AGENT 77 and sub-account
  // 31; "30" is the amount given to open, sent as text.
  EXPECT_EQ(channel->calls(Path::kOrderCoupons)[0].params,
            (Value{{"z", "player01"}, {"b", "1001"}, {"e", "2001"}, {"f", "77"}, {"mm", "30"}, {"xiaohao_id", "31"}}));
  EXPECT_EQ(game->presentedViewController(), chooser);
  EXPECT_EQ(chooser->left.lock()->constant(), 10) << "a phone held upright";
  EXPECT_EQ(chooser->tableView->rowHeight, WCCouponsVC::kRowHeight);

  // Fatal on purpose: with fewer rows the cell lookups below would hand back null and the test
  // would crash instead of failing.
  ASSERT_EQ(chooser->tableView->numberOfRowsInSection(0), 2);
  auto usable = cell(*chooser, 0);
  auto tooDear = cell(*chooser, 1);
  EXPECT_EQ(usable->nameL->text(), "新手券");
  // Coupon 11 is offered with payMoney "10" and couponMoney "3", which become the least amount
  // "满10元可用" and the value "3元".
  EXPECT_EQ(usable->couponsL->text(), "3元");
  EXPECT_EQ(usable->moneyL->text(), "满10元可用");
  EXPECT_EQ(usable->timeL->text(), "有效期:2026-12-01至2026-12-31");
  // The kind follows the coupon's game id: 11 is offered with "0" and reads as general, while 12
  // carries this game's "2001" and reads as special.
  EXPECT_EQ(usable->showL->text(), "通用券");
  EXPECT_TRUE(usable->btn->isEnabled());
  EXPECT_EQ(tooDear->nameL->text(), "首充券");
  EXPECT_EQ(tooDear->showL->text(), "专用券");
  EXPECT_FALSE(tooDear->btn->isEnabled()) << "满50 does not apply to 30";
  EXPECT_THROW(driver.tap(tooDear->btn), platform::UIDriverError) << "a coupon that does not apply cannot be picked";
  EXPECT_TRUE(picks.empty());

  // The refused tap above must not have called back, which is why picks is checked empty first;
  // after this tap exactly one entry proves the callback ran once.
  driver.tap(usable->btn);
  settle();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].cid, "11");
  EXPECT_EQ(picks[0].pay_money, "10");
  EXPECT_EQ(picks[0].coupon_money, "3");
  EXPECT_EQ(game->presentedViewController(), nullptr) << "the pick closes the chooser";
}

// The rows as the reply gives them: numbers become text, the game id decides the
// kind, only "av" "1" can be picked, and what is not a coupon is skipped.
TEST_F(CouponChooserTest, RowsShowTheReplysCouponsInOrder) {
  // The scripted reply replaces the server's own list, so no coupon has to be held. Its entries
  // mix numbers and text for the same fields, leave fields out, and put a plain string in the
  // middle to show that the rows after it still come through.
  channel->script(Path::kOrderCoupons,
                  Value{{"code", 1},
                        {"msg", "ok"},
                        {"data", Value::array({
                                     Value{{"cid", 7}, {"coupon_name", "甲"}, {"pay_money", 6.5}, {"coupon_money", 2},
                                           {"av_time", "长期"}, {"av", "1"}, {"gid", 0}},
                                     Value{{"cid", "8"}, {"coupon_name", "乙"}, {"av", "0"}, {"gid", ""}},
                                     "not a coupon",
                                     Value{{"cid", 9}, {"coupon_name", "丙"}, {"av", 1}, {"gid", "2001"}},
                                     Value{{"cid", 10}, {"coupon_name", "丁"}, {"gid", 5}},
                                 })}});
  auto chooser = open();
  // Absent amounts leave only the words around them, "元" and "满元可用", and 6.5 keeps its fraction
  // while 2 gains none. A game id of 0 or "" means general; any other value here, even 5, which is
  // not this game, means special. The number 1 counts as "1" for "av", and a missing "av" cannot
  // be picked.
  struct Row {
    const char* cid;
    const char* name;
    const char* money;
    const char* least;
    const char* kind;
    bool pickable;
  } rows[] = {
      {"7", "甲", "2元", "满6.5元可用", "通用券", true},
      {"8", "乙", "元", "满元可用", "通用券", false},
      {"9", "丙", "元", "满元可用", "专用券", true},
      {"10", "丁", "元", "满元可用", "专用券", false},
  };
  // Five entries in the reply give four rows, so row 2 is "丙", the entry after the skipped string.
  ASSERT_EQ(chooser->tableView->numberOfRowsInSection(0), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].name);
    auto c = cell(*chooser, i);
    EXPECT_EQ(c->model().cid, rows[i].cid);
    EXPECT_EQ(c->nameL->text(), rows[i].name);
    EXPECT_EQ(c->couponsL->text(), rows[i].money);
    EXPECT_EQ(c->moneyL->text(), rows[i].least);
    EXPECT_EQ(c->showL->text(), rows[i].kind);
    EXPECT_EQ(c->btn->isEnabled(), rows[i].pickable);
  }
}

// A refusal, an empty or broken list and every transport fault leave an empty list
// and say nothing; the player closes the chooser and nothing is picked.
TEST_F(CouponChooserTest, AFailedOrEmptyListShowsNothingAndCancelClosesWithoutAPick) {
  // Each case fills in either a reply or a fault, never both. The refused reply still carries a
  // coupon in its data, so a chooser that ignored the code and read the data anyway would show a
  // row and fail.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"refused", Value{{"code", 0}, {"msg", "无可用抵扣券"}, {"data", Value::array({Value{{"cid", 1}}})}}, {}},
      {"empty data", Value{{"code", 1}, {"msg", "ok"}, {"data", Value::array()}}, {}},
      {"data not a list", Value{{"code", 1}, {"msg", "ok"}, {"data", Value{{"cid", 1}}}}, {}},
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", {}, sim::RouteFault::malformed("x12_34_5")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case drops the script or fault of the case before, and the request
    // count starts from zero again, which the wait for exactly one request depends on.
    restart();
    // With a usable coupon on the server, an empty table under a fault is the fault's doing and
    // not simply a lack of coupons.
    hold(11, "31");
    if (c.reply) channel->script(Path::kOrderCoupons, *c.reply);
    if (c.fault) channel->fault(Path::kOrderCoupons, *c.fault);
    // Presented without open() because the clock has to be moved between the request's arrival and
    // the settling, and open() settles straight away.
    auto chooser = WCCouponsVC::presentFrom(game, "30", [this](const WCCouponsModel& m) { picks.push_back(m); });
    ASSERT_NE(chooser, nullptr);
    // Waits until the server has seen the request. Moving the virtual clock before then would not
    // measure the time-out from a request that is under way.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(Path::kOrderCoupons) == 1; }));
    // A delay marks the fault that leaves the client waiting. One second past the client's own
    // limit makes the request time out without any real waiting; the other faults answer by
    // themselves.
    if (c.fault && c.fault->delay > platform::Duration::zero())
      platform::mainLoop().advance(channel::NetWorkManager::kTimeout + platform::seconds(1));
    settle();
    EXPECT_EQ(chooser->tableView->numberOfRowsInSection(0), 0);
    // The server's refusal text must not surface anywhere on the screen, not just be absent from
    // the table.
    EXPECT_FALSE(driver.exists("无可用抵扣券"));
    driver.tap(driver.findById("WCCouponsVC.cancel"));
    settle();
    EXPECT_EQ(game->presentedViewController(), nullptr);
    EXPECT_TRUE(picks.empty());
  }
}

TEST_F(CouponChooserTest, WithoutASubAccountTheAccountsOwnCouponsAreAskedFor) {
  // Overrides the sub-account 31 that start() put into the shared instance. It has to happen
  // before open(), which sends the request; the next start() sets 31 again.
  channel::ShareVale::sharedInstance().setXiaohao_id(Value());
  hold(12, "");
  // A decoy: it belongs to sub-account 31 and must not appear among the account's own coupons.
  hold(11, "31");
  auto chooser = open("50");
  ASSERT_EQ(channel->calls(Path::kOrderCoupons).size(), 1u);
  // The key is left out altogether, rather than sent with an empty value.
  EXPECT_FALSE(channel->calls(Path::kOrderCoupons)[0].params.contains("xiaohao_id"));
  ASSERT_EQ(chooser->tableView->numberOfRowsInSection(0), 1);
  EXPECT_EQ(cell(*chooser, 0)->model().cid, "12");
  // The limit is inclusive: coupon 12 needs at least 50 and the amount is exactly 50.
  EXPECT_TRUE(cell(*chooser, 0)->btn->isEnabled()) << "满50 applies to 50";
}

TEST_F(CouponChooserTest, HeldSidewaysOnAPhoneWithAHomeIndicatorThePanelMovesInFromTheEdge) {
  // Set before the chooser opens, so that it is laid out for the sideways screen from the start.
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::LandscapeRight);
  auto chooser = open();
  // 40 instead of the 10 used upright. The frame is checked as well, to show that the constraint
  // really moved the panel.
  EXPECT_EQ(chooser->left.lock()->constant(), 40);
  EXPECT_EQ(chooser->couponsView.lock()->frame().origin.x, 40);
}

TEST_F(CouponChooserTest, TheBoxButtonOpensTheBoxAppAndCloses) {
  platform::InstalledApps::current().install("pexaBox", "com.test.box", [](const std::string&) {});
  auto chooser = open();
  driver.tap(driver.findById("WCCouponsVC.box"));
  settle();
  // Comparing the whole list also shows that the address was opened once and nothing else was.
  EXPECT_EQ(platform::InstalledApps::current().openedURLs(), std::vector<std::string>{"pexaBox://tasks"});
  EXPECT_EQ(game->presentedViewController(), nullptr);
  EXPECT_TRUE(picks.empty());
}

TEST_F(CouponChooserTest, AReplyAfterTheChooserClosedChangesNothing) {
  hold(11, "31");
  // Holds the answer back for 0.2 seconds, long enough for the chooser to be closed while its
  // request is still open.
  channel->fault(Path::kOrderCoupons, sim::RouteFault::delayed(platform::seconds(0.2)));
  // Only a weak pointer is kept, since a strong one in the test would keep the chooser alive and
  // make the expiry check below meaningless.
  std::weak_ptr<WCCouponsVC> weak = WCCouponsVC::presentFrom(game, "30", [this](const WCCouponsModel& m) {
    picks.push_back(m);
  });
  ASSERT_FALSE(weak.expired());
  // Settles the driver alone. The fixture's settle() would also pump the main loop for replies,
  // and the reply must still be outstanding when cancel is tapped.
  driver.settle();
  driver.tap(driver.findById("WCCouponsVC.cancel"));
  driver.settle();
  EXPECT_EQ(game->presentedViewController(), nullptr);
  EXPECT_TRUE(weak.expired()) << "the request does not keep the closed chooser";
  // The request still reaches the server after the chooser is gone; the settling that follows
  // gives its answer the chance to do harm.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(Path::kOrderCoupons) == 1; }));
  settle();
  EXPECT_TRUE(picks.empty());
}

// No screen on screen to present from: logged, nothing shown, no crash.
TEST_F(CouponChooserTest, WithNothingToPresentFromTheChooserIsLoggedAndNotShown) {
  platform::LogCapture log;
  // A controller that was never put into a window, so it cannot present anything.
  auto offScreen = std::make_shared<platform::ViewController>();
  EXPECT_EQ(WCCouponsVC::presentFrom(offScreen, "30", nullptr), nullptr);
  EXPECT_TRUE(log.contains("not on screen"));
  // With the window hidden, giving no presenter leaves no visible screen to fall back on either.
  // Both attempts must return null, and neither may send a request, as the count at the end shows.
  window->setHidden(true);
  EXPECT_EQ(WCCouponsVC::presentFrom(nullptr, "30", nullptr), nullptr);
  EXPECT_EQ(game->presentedViewController(), nullptr);
  settle();
  EXPECT_EQ(requestsTo(Path::kOrderCoupons), 0u);
}

}  // namespace
