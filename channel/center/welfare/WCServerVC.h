// WCServerVC: the server-list page of the welfare container, scene "WCServerVC" of the
// user centre's storyboard: the game's servers with their opening day and hour and
// whether each is open, page by page through a load-more footer ("已全部加载完毕" at
// the end); no pull-down. When the first page says servers open on demand ("auto"),
// a header above the list explains it.
//
// Paging is the list base's (WCRefreshViewController), with replies read as its plain
// lists ("lists", "now_page", "total_page", no result code). Main thread only.
#pragma once

#include <memory>

#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCServerVC : public WCRefreshViewController {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCServerVC";
  static constexpr const char* kListPath = "Server/lists2";  // plain
  static constexpr const char* kHeadTitle = "开服说明：动态开服";
  static constexpr const char* kHeadText =
      "动态开服即上一区服玩家人数达到要求后自动开启下一区服，请以游戏内具体区服为准";
  static constexpr double kRowHeight = 44;
  static constexpr double kHeadHeight = 80;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();
  // Whether the reply says servers open on demand.
  static bool autoOpens(const platform::Value& reply) { return reply["auto"].boolValue(); }

  // The explanation header, made on first use.
  std::shared_ptr<platform::View> headView();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _initUI();

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 protected:
  void firstPageDidReplaceRows() override;

 private:
  std::shared_ptr<platform::View> headView_;
  // "auto" of the first-page reply the list is taking in.
  bool firstPageAuto_ = false;
};

}  // namespace channel
