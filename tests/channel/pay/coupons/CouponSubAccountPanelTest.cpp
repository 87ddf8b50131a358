// The sub-account claim panel against the simulated channel server, through the
// headless UI on the virtual clock: the grid of sub-accounts with their claim state,
// claiming one voucher or all of them for the chosen one, refusals, every way the
// server can fail, and no window to show it over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/pay/coupons/WCSuCouponSubView.h"
#include "channel/pay/coupons/WCSuCouponSubViewCol.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"
#include "tests/channel/core/ServerFaults.h"

using channel::WCSuCouponSubView;
using channel::WCSuCouponSubViewCol;
using platform::Value;
namespace Path = channel::WCApi::Path;

namespace {

// The tests keep the panel's shared pointer, so its fields can still be inspected after it has
// closed and left its superview.
class CouponSubAccountPanelTest : public coupontest::CouponTest {
 protected:
  // Returns once the list has been answered, so the grid can be read and tapped. The fault test
  // calls showForCoupon itself, because it must step in while the list request is still open.
  std::shared_ptr<WCSuCouponSubView> show(const std::string& cid) {
    auto panel = WCSuCouponSubView::showForCoupon(cid);
    EXPECT_NE(panel, nullptr);
    settle();
    return panel;
  }

  // Each sub-account's name and state as the grid shows them.
  std::vector<std::string> grid(const WCSuCouponSubView& panel) const {
    std::vector<std::string> out;
    // The panel holds its collection view weakly, so the grid can be read only while that view is
    // alive.
    auto collection = panel.collectionView.lock();
    for (int i = 0; i < collection->numberOfItemsInSection(0); ++i) {
      auto item = std::dynamic_pointer_cast<WCSuCouponSubViewCol>(collection->cellForItemAtIndexPath({0, i}));
      // Joins both labels into one text, such as "战士号:未领", so that a whole grid compares as a list
      // in which order counts.
      out.push_back(item->subL.lock()->text() + ":" + item->statusL.lock()->text());
    }
    return out;
  }

  // Taps the real cell, so the selection goes through the panel's own handling and ends up in
  // selectDic. Item 0 is sub-account 31 and item 1 is 32, the order in which seed() lists them.
  void choose(const WCSuCouponSubView& panel, int item) {
    driver.tap(panel.collectionView.lock()->cellForItemAtIndexPath({0, item}));
  }
};

// "0" (every voucher) and one voucher ask and claim through their own paths; only
// claim-all sends the game.
TEST_F(CouponSubAccountPanelTest, ClaimsForTheChosenSubAccountAndCloses) {
  // The last field names the vouchers sub-account 31 must hold afterwards. For "0" these are 11,
  // 12 and 13; 14 is on offer too but belongs to another game.
  struct Case {
    const char* cid;
    const char* recordPath;
    const char* claimPath;
    std::vector<std::string> grid;
    Value claim;
    std::vector<std::int64_t> claimed;
  } cases[] = {
      {"0", Path::kCouponAllRecord, Path::kClaimAllCoupons, {"战士号:未领", "法师号:已领"},
       Value{{"cid", "0"}, {"username", "player01"}, {"xiaohao_id", "31"}, {"gid", "2001"}}, {11, 12, 13}},
      {"12", Path::kCouponRecord, Path::kClaimCoupon, {"战士号:未领", "法师号:已领"},
       Value{{"cid", "12"}, {"username", "player01"}, {"xiaohao_id", "31"}}, {12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cid);
    // Each case needs a server where 31 holds nothing and no request has been counted, which the
    // first case's claim would spoil.
    restart();
    // Sub-account 32 holds all three vouchers this game can use, so in both cases it reads as
    // claimed while 31 reads as unclaimed.
    for (std::int64_t cid : {11, 12, 13}) hold(cid, "32");
    auto panel = show(c.cid);
    ASSERT_EQ(channel->calls(c.recordPath).size(), 1u);
    // The listing travels uncoded and the claim coded, so the two flags are checked separately.
    EXPECT_FALSE(channel->calls(c.recordPath)[0].coded);
    // The listing sends the game for one voucher as well as for all; the two cases differ only in
    // what the claim sends.
    EXPECT_EQ(channel->calls(c.recordPath)[0].params,
              (Value{{"username", "player01"}, {"cid", c.cid}, {"gid", "2001"}}));
    EXPECT_EQ(grid(*panel), c.grid);

    // The first tap comes with no sub-account chosen: the panel answers it by itself with a hint,
    // and the claim path stays untouched.
    driver.tap(WCSuCouponSubView::kGetTitle);
    EXPECT_TRUE(driver.exists(WCSuCouponSubView::kChooseFirst));
    EXPECT_EQ(requestsTo(c.claimPath), 0u) << "nothing chosen, nothing sent";
    // Moves the clock on so the hint has time to go before the claim's own message is looked for.
    advance(3);

    choose(*panel, 0);
    driver.tap(WCSuCouponSubView::kGetTitle);
    settle();
    ASSERT_EQ(channel->calls(c.claimPath).size(), 1u);
    EXPECT_TRUE(channel->calls(c.claimPath)[0].coded);
    EXPECT_EQ(channel->calls(c.claimPath)[0].params, c.claim);
    EXPECT_TRUE(driver.exists("领取成功")) << "over the window";
    EXPECT_EQ(panel->superview(), nullptr) << "the panel closes";
    EXPECT_FALSE(driver.exists(platform::Query::identifier("WCSuCouponSubView.cover"))) << "with its cover";
    // Closing also empties the list and the choice, so nothing of this claim is left in the panel
    // the test still holds.
    EXPECT_TRUE(panel->dataSource.empty());
    EXPECT_TRUE(panel->selectDic.isNone());
    // Asks the server's own state, since a success message alone would not prove that the vouchers
    // were given to sub-account 31.
    channel->withState([&](sim::ChannelState& state) {
      for (std::int64_t cid : c.claimed) EXPECT_TRUE(state.coupons().holds(coupontest::kUser, "31", cid)) << cid;
    });
  }
}

TEST_F(CouponSubAccountPanelTest, ARefusedClaimToastsTheMessageAndKeepsThePanel) {
  auto panel = show("11");
  // Only the next claim is answered by the script. In this reply shape "a" of 0 is the refusal and
  // "b" the text shown to the player.
  channel->script(Path::kClaimCoupon, Value{{"a", 0}, {"b", "该小号已领取过此券"}}, 1);
  choose(*panel, 1);
  driver.tap(WCSuCouponSubView::kGetTitle);
  settle();
  EXPECT_TRUE(driver.exists("该小号已领取过此券"));
  EXPECT_NE(panel->superview(), nullptr);
  EXPECT_EQ(panel->selectDic["nickname"].stringValue(), "法师号") << "the choice stays for another try";
  advance(3);

  channel->script(Path::kCouponRecord, Value{{"a", 0}, {"b", "抵扣券不存在"}, {"c", ""}}, 1);
  // The same panel is loaded a second time, now with a refusal. The two rows from the first load
  // must survive it, unlike a first load that fails, which leaves the grid empty.
  panel->loadData();
  settle();
  EXPECT_TRUE(driver.exists("抵扣券不存在"));
  EXPECT_EQ(grid(*panel).size(), 2u) << "the grid stays as it was";
}

TEST_F(CouponSubAccountPanelTest, ServerFaultsToastOverThePanelAndKeepIt) {
  // One voucher and every voucher ("0") list and claim through paths of their own.
  struct Step {
    const char* path;
    const char* cid;
    bool record;  // else the claim
  } steps[] = {
      {Path::kCouponRecord, "11", true},
      {Path::kClaimCoupon, "11", false},
      {Path::kCouponAllRecord, "0", true},
      {Path::kClaimAllCoupons, "0", false},
  };
  // Every fault meets all four steps, and each pair gets its own app and server, so a hanging
  // request cannot reach into the next pair.
  for (const chtest::ServerFault& f : chtest::kServerFaults) {
    for (const Step& step : steps) {
      const char* path = step.path;
      const bool record = step.record;
      SCOPED_TRACE(std::string(f.name) + " on " + path);
      restart();
      // Showing the panel sends the list request at once, so a fault on the listing has to be in
      // place before the panel is made.
      if (record) channel->fault(path, f.fault);
      auto panel = WCSuCouponSubView::showForCoupon(step.cid);
      ASSERT_NE(panel, nullptr);
      // A claim needs a loaded grid to choose from, so here the list is allowed to succeed first
      // and the fault is set only for the claim.
      if (!record) {
        settle();
        channel->fault(path, f.fault);
        choose(*panel, 0);
        driver.tap(WCSuCouponSubView::kGetTitle);
      }
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) == 1; }));
      // Listing and claiming go through different clients with their own limits, so the clock
      // moves by the one that applies, plus a tenth of a second to get past it.
      if (f.timesOut)
        advance(platform::toSeconds(record ? channel::CXRSdpNetTool::kTimeout : channel::NetWorkManager::kTimeout) +
                0.1);
      ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
      EXPECT_TRUE(driver.exists(WCSuCouponSubView::kServerError));
      EXPECT_NE(panel->superview(), nullptr) << "the panel stays";
      // A first listing that fails has nothing to show, while a failed claim leaves both
      // sub-accounts in place.
      EXPECT_EQ(grid(*panel).size(), record ? 0u : 2u);
      // This test gives out no vouchers itself, so anything held now would mean the failed step
      // had claimed one.
      channel->withState([](sim::ChannelState& state) { EXPECT_TRUE(state.coupons().held.empty()); });

      // Once the server is well the same step goes through.
      channel->clearFault(path);
      advance(3);
      if (record) {
        // The list is asked for again by loadData; the claim below is repeated by the same button
        // with the choice that was kept.
        panel->loadData();
        settle();
        EXPECT_EQ(grid(*panel), (std::vector<std::string>{"战士号:未领", "法师号:未领"}));
      } else {
        EXPECT_EQ(panel->selectDic["nickname"].stringValue(), "战士号") << "the choice stays for another try";
        driver.tap(WCSuCouponSubView::kGetTitle);
        settle();
        EXPECT_TRUE(driver.exists("领取成功"));
        EXPECT_EQ(panel->superview(), nullptr);
        // Voucher 11 serves both claim steps: it is the single one asked for, and claiming every
        // voucher includes it.
        channel->withState(
            [](sim::ChannelState& state) { EXPECT_TRUE(state.coupons().holds(coupontest::kUser, "31", 11)); });
      }
      // The failed attempt and the repeated one, and no request that the panel sent on its own.
      EXPECT_EQ(requestsTo(path), 2u);
    }
  }
}

TEST_F(CouponSubAccountPanelTest, WithNoWindowToShowItOverThePanelIsLoggedAndNothingIsSent) {
  window->setHidden(true);
  // The capture has to exist before the call whose log line it checks.
  platform::LogCapture log;
  EXPECT_EQ(WCSuCouponSubView::showForCoupon("0"), nullptr);
  EXPECT_TRUE(log.contains("no window to show it over"));
  settle();
  EXPECT_EQ(requestsTo(Path::kCouponAllRecord), 0u);
}

}  // namespace
