// WCActivityVC: the activity list of the welfare tab: the articles the channel
// publishes for the current game, page by page, with a pull-down refresh and rows as
// tall as their titles (WCArticleListVC has the rest). Main thread only.
#pragma once

#include "channel/center/WCArticleListVC.h"

namespace channel {

class WCActivityVC : public WCArticleListVC {
 public:
  static constexpr const char* kListPath = "Sdkdetail/gameActivity";  // plain
  static constexpr const char* kEmptyText = "此游戏暂无活动，敬请期待哦~";
  static constexpr double kEstimatedRowHeight = 236;

  WCActivityVC();
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 protected:
  void configureTable(platform::TableView& table) override;
};

}  // namespace channel
