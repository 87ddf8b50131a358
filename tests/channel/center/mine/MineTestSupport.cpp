/*
 * Seeds the simulated server with one player's data, then opens the page over it in the key
 * window, settling so that a test reads the page after the replies.
 */
#include "tests/channel/center/mine/MineTestSupport.h"

#include "channel/core/ShareVale.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace minetest {

void MineTest::prepare() {
  channel::ShareVale::sharedInstance().setXiaohao_nickName(std::string("战士号"));
  channel->withState([](sim::ChannelState& state) {
    state.mine().profiles[coupontest::kUser] = {.avatar = "", .nicename = "星海旅人", .vippic = "", .paypic = ""};
    auto& wallet = state.pay().wallet(coupontest::kUser);
    wallet.ptb = platform::DecimalNumber::fromString("120");
    wallet.vouchers = platform::DecimalNumber::fromString("35.5");
    wallet.starCoins = platform::DecimalNumber::fromString("8");
    state.messages().messages[coupontest::kUser] = {
        {.id = 1, .title = "欢迎"}, {.id = 2, .title = "活动"}, {.id = 3, .title = "已读", .read = true}};
  });
  hold(11, "31");
  hold(12, "31");
  // Neither this coupon, held by 32, nor the used one below adds to the two that 31 can use.
  hold(13, "32");
  hold(13, "31", sim::ChannelCouponStatus::Used);
}

// Each call builds a new page and stack, replacing those of an earlier call, so one test can open
// the page repeatedly.
std::shared_ptr<channel::WCSuUserVC> MineTest::openMine() {
  mine = std::make_shared<channel::WCSuUserVC>();
  nav = std::make_shared<platform::NavigationController>(mine);
  window->setRootViewController(nav);
  settle();
  return mine;
}

// Any other view gives an empty string, so expecting "" does not prove that a label is there.
std::string MineTest::textOf(const std::string& identifier) const {
  auto view = driver.findById(identifier);
  if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) return label->text();
  if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) return button->currentTitle();
  return {};
}

// Changes only the server's record, whose account must exist; an empty phone means unbound.
void MineTest::bindPhone(const std::string& phone) {
  channel->withState([&](sim::ChannelState& state) { state.account(coupontest::kUser)->phone = phone; });
}

// Needs openMine first, which sets nav.
void MineTest::back() {
  nav->popToRootViewControllerAnimated(false);
  settle();
}

}  // namespace minetest
