// WCStrategyVC: the strategy list of the strategy tab: the game's strategy articles,
// loaded once on open and then only page by page forward (no pull-down), in rows of a
// fixed height (WCArticleListVC has the rest). Main thread only.
#pragma once

#include "channel/center/WCArticleListVC.h"

namespace channel {

class WCStrategyVC : public WCArticleListVC {
 public:
  static constexpr const char* kListPath = "Sdkdetail/gonglue";  // plain
  static constexpr const char* kEmptyText = "此游戏暂无攻略，敬请期待哦~";
  static constexpr double kRowHeight = 243;

  WCStrategyVC();
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 protected:
  void configureTable(platform::TableView& table) override;
};

}  // namespace channel
