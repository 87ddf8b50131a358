// WCSuCouponSubView: the panel that claims a voucher ("cid"; "0" or "" for every
// voucher of the game) for a sub-account the player picks from a grid of the
// account's sub-accounts with their claim state. From the SDK nib
// "WCSuCouponSubView"; its owner sets `cid`, lays it in a cover over the screen and
// calls loadData (showForCoupon does all three). A claim toasts the server's message
// and, when accepted, closes the panel with its cover; failures toast "服务器错误"
// over the panel and keep it. The requests hold the panel until they end. Main
// thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}

namespace channel {

class WCSuCouponSubView : public platform::View,
                          public platform::CollectionViewDataSource,
                          public platform::CollectionViewDelegate {
 public:
  static constexpr const char* kNibName = "WCSuCouponSubView";
  static constexpr const char* kTitle = "选择领取的小号";
  static constexpr const char* kGetTitle = "领取";
  static constexpr const char* kCloseTitle = "关闭";
  static constexpr const char* kChooseFirst = "请选择要领取的小号";
  static constexpr const char* kServerError = "服务器错误";

  WCSuCouponSubView();
  // A panel from the SDK nib; null (logged) when the nib is missing.
  static std::shared_ptr<WCSuCouponSubView> subView();
  // Covers the top window, lays a panel for `cid` on the cover and loads the grid.
  // Null, logged, when there is no window to show it over.
  static std::shared_ptr<WCSuCouponSubView> showForCoupon(std::string cid);

  std::string cid;
  std::weak_ptr<platform::CollectionView> collectionView;
  std::vector<platform::Value> dataSource;
  platform::Value selectDic;  // none until a sub-account is chosen
  std::shared_ptr<platform::Button> getBtn;
  std::shared_ptr<platform::Button> closeBtn;

  void awakeFromNib() override;
  void loadData();
  void doGet();
  void doClose();

  int numberOfItemsInSection(platform::CollectionView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::CollectionViewCell> cellForItemAtIndexPath(platform::CollectionView& collection,
                                                                       const platform::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(platform::CollectionView&, const platform::IndexPath& indexPath) override;

 private:
  bool forEveryVoucher() const { return platform::Value(cid).intValue() == 0; }
  void toast(std::optional<std::string> text);
  void reloadGrid();
  std::shared_ptr<platform::CollectionView> grid_;
};

}  // namespace channel
