// WCCouponsVC: the coupon chooser of the pay screen, scene "WCCouponsVC" of storyboard
// "WCPayVC". It asks the server once for the player's coupons for `money` (for the
// current sub-account when there is one), lists them, and hands the one the player
// picks to `couponsBlock` before it dismisses itself; only usable coupons can be
// picked. A refused or failed request leaves the list empty, silently; closing
// without a pick changes nothing. The reply holds the chooser weakly, so a reply
// after it closed does nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel/pay/coupons/WCCouponsModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class LayoutConstraint;
}  // namespace platform

namespace channel {

class WCCouponsVC : public platform::ViewController,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCPayVC";
  static constexpr const char* kScene = "WCCouponsVC";
  static constexpr const char* kTitle = "选择抵扣券";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kBoxTitle = "去盒子领取更多抵扣券";
  static constexpr double kRowHeight = 100;

  using CouponsBlock = std::function<void(const WCCouponsModel& model)>;

  // The chooser from its scene, with `money` and `couponsBlock` set, presented by
  // `presenter`, or by the top window's root controller when `presenter` is null.
  // Null, logged, when there is nothing on screen to present it from.
  static std::shared_ptr<WCCouponsVC> presentFrom(const std::shared_ptr<platform::ViewController>& presenter,
                                                  std::string money, CouponsBlock couponsBlock);

  std::string money;
  CouponsBlock couponsBlock;
  std::vector<WCCouponsModel> dataSource;

  // Outlets.
  std::weak_ptr<platform::View> couponsView;
  std::shared_ptr<platform::TableView> tableView;
  std::weak_ptr<platform::LayoutConstraint> left;
  std::shared_ptr<platform::Button> cancelBtn;
  std::shared_ptr<platform::Button> boxBtn;

  // The coupons of a reply: one per dictionary of "data" when "code" is 1, else none.
  static std::vector<WCCouponsModel> couponsFromReply(const platform::Value& reply);

  void loadView() override;
  void viewDidLoad() override;
  bool shouldAutorotate() const override { return false; }

  void doCancel();
  void goToGameBox();

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 private:
  void loadCoupons();
  void picked(const WCCouponsModel& model);
};

}  // namespace channel
