// WCStrategyVC: the strategy list of the strategy tab: the game's strategy articles,
// loaded once on open and then only page by page forward (no pull-down); a tap opens
// the article in the in-center web page, pushed. A first page without rows shows the
// placeholder. It shares its request, placeholder and opening with WCActivityVC.
// Main thread only.
#pragma once

#include <memory>

#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCStrategyVC : public WCRefreshViewController {
 public:
  static constexpr const char* kListPath = "Sdkdetail/gonglue";  // plain
  static constexpr const char* kEmptyText = "此游戏暂无攻略，敬请期待哦~";
  static constexpr double kRowHeight = 243;

  // The placeholder, made on first use.
  std::shared_ptr<platform::View> tempView();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _initUI();

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

 private:
  std::shared_ptr<platform::View> tempView_;
};

}  // namespace channel
