/*
 * Builds the world the coupon tests run in and gives them the means to move it along. start()
 * brings up the simulated server, points the app's files and shared values at it, shows a window
 * and then hands over to prepare(). Tests change the server through withState or hold() before a
 * screen asks for its list, and then settle() to let answers and animations finish. restart()
 * tears everything down and runs start() again, so state set up in a test body must be set up
 * anew.
 */
#include "tests/channel/pay/coupons/CouponTestSupport.h"

#include <filesystem>

#include "channel/core/ShareVale.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/TableView.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/support/SourceTree.h"

namespace coupontest {

sim::ChannelSeed seed() {
  sim::ChannelSeed s;
  s.accounts.push_back({.userName = kUser, .password = "secret01"});
  // The order counts: the claim panel's tests expect 31 first and 32 second.
  s.subAccounts[kUser] = {{.id = 31, .nickname = "战士号", .username = "xh31"},
                          {.id = 32, .nickname = "法师号", .username = "xh32"}};
  return s;
}

void offerCoupons(sim::ChannelState& state) {
  // Assigns the list, so offers made earlier are dropped; a suite that needs more appends them in
  // prepare().
  state.coupons().offered = {
      {.cid = 11, .gid = "0", .gamename = "通用游戏", .name = "新手券", .payMoney = "10", .couponMoney = "3",
       .time = "2026-12-01至2026-12-31", .endTime = "2026-12-31"},
      {.cid = 12, .gid = kGameId, .gamename = "星海", .name = "首充券", .payMoney = "50", .couponMoney = "8",
       .time = "2026-12-01至2027-01-31", .endTime = "2027-01-31"},
      {.cid = 13, .gid = kGameId, .gamename = "星海", .name = "豪礼券", .payMoney = "100", .couponMoney = "20",
       .time = "2026-12-01至2027-02-28", .endTime = "2027-02-28"},
      {.cid = 14, .gid = "3003", .gamename = "别的游戏", .name = "他券", .payMoney = "1", .couponMoney = "1",
       .time = "长期", .endTime = "2030-01-01"},
  };
}

void CouponTest::start() {
  channel = std::make_unique<sim::ChannelSim>(seed(), sim::SimServerOptions{.clock = &serverClock});
  ASSERT_TRUE(channel->start());
  channel->withState(offerCoupons);
  chtest::installCodecKeys(*app);
  // Without an overwrite option the copy throws if the files already exist, so it relies on a
  // bundle directory that has not been filled yet.
  std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app->bundleDir() / "WCSDK.bundle",
                        std::filesystem::copy_options::recursive);
  // The server must be running by now, because its entries are what the app will connect to.
  chtest::writeServers(*app, channel->serverEntries());
  wctest::writeWCPlist(*app,
                       platform::Value{{"VORLIX_GAMEID", kGameId}, {"VORLIX_APPID", "1001"}, {"VORLIX_AGENT", "77"}});
  // A shared instance, so every start writes these values again and undoes what a test changed.
  channel::ShareVale& share = channel::ShareVale::sharedInstance();
  share.setUserName(kUser);
  share.setXiaohao_id(31);
  share.setIosWapBoxUrl("pexaBox://tasks");

  window = std::make_shared<platform::Window>();
  game = std::make_shared<platform::ViewController>();
  window->setRootViewController(game);
  window->makeKeyAndVisible();
  // Last, so that an override can use the running server, its offers and the window.
  prepare();
}

void CouponTest::restart() {
  game.reset();
  window.reset();
  channel.reset();
  // Released before the new one is made; a plain assignment would build the second process while
  // the first still exists.
  app.reset();
  app = std::make_unique<corvtest::TestProcess>();
  start();
}

void CouponTest::settle() {
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  driver.settle();
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
}

std::size_t CouponTest::requestsTo(const std::string& path) const {
  // The request log is keyed by the full path, hence the prefix. It also counts requests that a
  // fault answered, which calls() leaves out.
  return channel->requests(std::string(sim::ChannelSim::kApiPrefix) + path).size();
}

std::vector<std::string> CouponTest::pagecodes(const char* path) const {
  std::vector<std::string> out;
  for (const auto& call : channel->calls(path)) out.push_back(call.params["pagecode"].stringValue());
  return out;
}

void CouponTest::pullUp(channel::WCRefreshViewController& page) {
  driver.scrollToEnd(page.tableView());
  settle();
}

platform::RefreshState CouponTest::footerState(channel::WCRefreshViewController& page) {
  return page.tableView()->refreshFooter()->state();
}

void CouponTest::hold(std::int64_t cid, const std::string& xiaohaoId, sim::ChannelCouponStatus status) {
  channel->withState([&](sim::ChannelState& state) {
    state.coupons().held.push_back({kUser, xiaohaoId, cid, status});
  });
}

void CouponTest::advance(double seconds) { platform::mainLoop().advance(platform::seconds(seconds)); }

}  // namespace coupontest
