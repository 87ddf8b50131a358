// Helpers of the mine page's tests: the coupon screens' test app and simulated server
// (player01 of game "2001", sub-accounts 31 "战士号" and 32 "法师号"), with the mine
// page's own data on the server: a card, balances, two usable coupons of sub-account
// 31 and two unread messages; and the page opened at the root of a navigation stack in
// the key window, as the user center's first tab holds it.
#pragma once

#include <memory>
#include <string>

#include "channel/center/mine/WCSuUserVC.h"
#include "platform/ui/NavigationController.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

namespace minetest {

inline constexpr const char* kPhone = "13800138000";
inline constexpr const char* kHome = "sdkhomexiao/index";

class MineTest : public coupontest::CouponTest {
 protected:
  void prepare() override;

  std::shared_ptr<channel::WCSuUserVC> openMine();
  // The text of the label (or button title) with that accessibility identifier.
  std::string textOf(const std::string& identifier) const;
  void bindPhone(const std::string& phone);
  // Pops to the root and waits for the transition and the replies.
  void back();

  std::shared_ptr<platform::NavigationController> nav;
  std::shared_ptr<channel::WCSuUserVC> mine;
};

}  // namespace minetest
