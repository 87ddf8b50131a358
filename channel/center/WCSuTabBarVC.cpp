/*
 * Builds the user center's tabs, wraps each page in its own navigation stack and controls when the
 * whole center may close. The scenes are registered by a startup hook, because the tabs are later
 * made by scene name alone. viewDidLoad styles the bar and adds the tabs; the two web tabs get
 * addresses put together from the login state in ShareVale. A logout started on the mine page
 * comes back through a block, which lifts the lock on dismissal, tells the owner and closes the
 * center.
 */
#include "channel/center/WCSuTabBarVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/center/gifts/WCGiftVC.h"
#include "channel/center/welfare/WCServerVC.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "channel/center/mine/WCSuSubNameVC.h"
#include "channel/center/mine/WCSuUserVC.h"
#include "channel/center/strategy/WCSuStrategyVC.h"
#include "channel/center/welfare/WCSuWelfareVC.h"
#include "channel/center/welfare/WCWelfareVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/WCNavigationController.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "channel/pay/coupons/WCSuCouponVC.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Process.h"
#include "platform/ui/BarAppearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBar.h"

namespace channel {

namespace {


std::shared_ptr<platform::ViewController> scene(const std::string& identifier) {
  // A missing storyboard and a missing scene both end in null, which addChildViewController skips.
  auto board = platform::Storyboard::storyboardWithName(WCSuTabBarVC::kStoryboard);
  auto controller = board ? board->instantiateViewControllerWithIdentifier(identifier) : nullptr;
  if (!controller) vorlixLog("WCSuTabBarVC", "no scene \"" + identifier + "\": its tab is left out");
  return controller;
}

std::shared_ptr<WCSuWebVC> webPage(const std::string& name, const std::string& url) {
  return WCSuWebVC::page(name, url, false);
}

// A missing value becomes an empty string, so its parameter stays in the query with nothing after
// the equals sign.
std::string encoded(const std::optional<std::string>& value) {
  return platform::percentEncode(value.value_or(""), platform::PercentEncodeSet::Unreserved);
}

std::string apiBase() { return WCApi::sdkApiBase(); }

// The user center's scenes, registered as a process starts: the tab bar's own here,
// each page's through its class.
const bool kScenesRegistered = platform::Process::addStartupHook("WCSuTabBarVC.scenes", [](platform::Process&) {
  using platform::Storyboard;
  Storyboard::registerScene(WCSuTabBarVC::kStoryboard, "WCSuTabBarVC", [] { return std::make_shared<WCSuTabBarVC>(); },
                            true);
  // Every scene of the user center is named here, so that every program with the user
  // center has them all: the pages reach each other by scene name only.
  WCSuUserVC::registerScene();
  WCSuSubNameVC::registerScene();
  WCSuCouponVC::registerScene();
  WCSuWelfareVC::registerScene();
  WCSuStrategyVC::registerScene();
  WCWelfareVC::registerScene();
  WCGiftVC::registerScene();
  WCServerVC::registerScene();
  WCSuBillVC::registerScene();
});

}  // namespace

std::string WCSuTabBarVC::tasksURL(std::string_view logintime) {
  auto& share = ShareVale::sharedInstance();
  // The name is read once, so the signature and the query are built from the same value. A name
  // such as "a b" is signed as it stands and sent as "a%20b".
  std::string userName = share.userName().value_or("");
  std::string time(logintime);
  // The order of the fields and their separators are part of what is hashed, so changing either
  // changes the signature.
  std::string sign = NSStringURLEncode::md5String("username=" + userName + "&appkey=" + kTasksKey +
                                                  "&logintime=" + time);
  return apiBase() + WCApi::Page::kCenterTasks + "?username=" + encoded(userName) +
         "&device=ios&imel=" + encoded(platform::DeviceInfo::current().advertisingIdentifier()) +
         "&gameid=" + encoded(share.gameID()) + "&logintime=" + encoded(time) + "&sign=" + sign;
}

std::string WCSuTabBarVC::customerServiceURL() {
  auto& share = ShareVale::sharedInstance();
  return apiBase() + WCApi::Page::kCustomerService + "?username=" + encoded(share.userName()) +
         "&type=ios&cpsId=" + encoded(share.chanelid()) + "&appid=" + encoded(share.appID());
}

void WCSuTabBarVC::viewDidLoad() {
  platform::TabBarAppearance look = platform::TabBarAppearance::withOpaqueBackground();
  look.backgroundColor = platform::Color::white();
  look.shadowImage = UIImageWCColor::imageWithColor(platform::Color::rgba(250 / 255.0, 250 / 255.0, 250 / 255.0));
  look.items.setTitleTextAttributes({UIColorXTExtention::colorWithHexString("#4988FD"), std::nullopt},
                                    platform::ControlState::Selected);
  // The same look is set for both states, so the bar does not change when a page's content is
  // scrolled to its end.
  tabBar().setStandardAppearance(look);
  tabBar().setScrollEdgeAppearance(look);
  (void)kScenesRegistered;
  addChildVcs();
}

void WCSuTabBarVC::addChildVcs() {
  // Built once and kept, so tasksUrl() gives the very address the tab opened, with the same time
  // and signature. A second call to tasksURL could carry a later time.
  tasksUrl_ = tasksURL(NSStringURLEncode::getNowTimeTimestamp());

  auto mine = scene("WCSuUserVC");
  // The cast gives null both for a missing scene and for a page that cannot start a logout; the
  // tab set-up then goes on without a logout block.
  if (auto starter = std::dynamic_pointer_cast<WCSuLogoutStarter>(mine)) {
    // The tab bar holds the page and the page holds this block, so a strong capture would keep
    // them both alive in a cycle.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    starter->setLogoutBlock([weak] {
      if (auto self = std::static_pointer_cast<WCSuTabBarVC>(weak.lock())) self->startLogout();
    });
  }
  // The order of these calls is the order of the tabs.
  addChildViewController(mine, "我的", "wc_tabbar_one0", "wc_tabbar_one1");
  addChildViewController(scene("WCSuWelfareVC"), "福利", "wc_tabbar_two0", "wc_tabbar_two1");
  addChildViewController(webPage("任务", tasksUrl_), "任务", "wc_tabbar_three0", "wc_tabbar_three1");
  addChildViewController(scene("WCSuStrategyVC"), "攻略", "wc_tabbar_four0", "wc_tabbar_four1");
  addChildViewController(webPage("客服", customerServiceURL()), "客服", "wc_tabbar_five0", "wc_tabbar_five1");
}

void WCSuTabBarVC::addChildViewController(std::shared_ptr<platform::ViewController> child, const std::string& title,
                                          const std::string& image, const std::string& selectedImage) {
  // A tab without a controller is left out, and the tabs added after it move one place to the
  // left.
  if (!child) return;
  auto art = [](const std::string& name) -> std::shared_ptr<platform::Image> {
    auto picture = UIImageWCColor::sdkImageNamed(name);
    // Original rendering keeps the picture's own colours; as a template it would be filled with
    // the bar's tint.
    return picture ? picture->imageWithRenderingMode(platform::ImageRenderingMode::AlwaysOriginal) : nullptr;
  };
  auto navigation = std::make_shared<WCNavigationController>(child);
  // The tab bar holds the navigation controller and not the page, so setting the item on the page
  // alone would not be enough.
  for (platform::ViewController* holder : {child.get(), static_cast<platform::ViewController*>(navigation.get())}) {
    holder->tabBarItem().setImage(art(image));
    holder->tabBarItem().setSelectedImage(art(selectedImage));
    holder->tabBarItem().setTitle(title);
  }
  // The list is copied, extended and set again as a whole, so the tabs added earlier stay in
  // front.
  auto tabs = viewControllers();
  tabs.push_back(std::move(navigation));
  setViewControllers(std::move(tabs));
}

// The flag must be set before the dismissal below, which would otherwise be refused when nothing
// is presented. It is also set before logoutBlock_ runs, so a dismissal asked for inside that
// block passes too. Nothing here resets it: from then on the center can be closed.
void WCSuTabBarVC::startLogout() {
  isShouldDismiss_ = true;
  if (logoutBlock_) logoutBlock_();
  // The helper button stays hidden: the player is logged out.
  dismissViewControllerAnimated(true);
}

// A refused call returns false and drops the completion without running it, so a caller must not
// count on the completion for work that has to happen.
bool WCSuTabBarVC::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  if (!presentedViewController() && !isShouldDismiss_) return false;
  return platform::TabBarController::dismissViewControllerAnimated(animated, std::move(completion));
}

}  // namespace channel
