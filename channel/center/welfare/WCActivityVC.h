// WCActivityVC: the activity list of the welfare tab: the articles the channel
// publishes for the current game, page by page, with a pull-down refresh; a tap opens
// the article in the in-center web page, pushed. A first page without rows shows a
// placeholder saying the game has none yet. Paging follows the list base: a failed or
// incomplete page adds nothing and the next pull asks for it again.
//
// The statics are what the strategy list (WCStrategyVC) shares with it: the request,
// the placeholder and the opening of an article. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCActivityVC : public WCRefreshViewController {
 public:
  static constexpr const char* kListPath = "Sdkdetail/gameActivity";  // plain
  static constexpr const char* kEmptyText = "此游戏暂无活动，敬请期待哦~";
  static constexpr const char* kEmptyImage = "wc_tab_noPic.png";
  static constexpr double kEstimatedRowHeight = 236;

  // The page request of an article list (its path), replies read as the booking
  // lists' ("lists", "now_page", "total_page", no result code). `afterFirstPage` runs
  // once a first-page reply that replaces the rows has been taken in.
  static PageRequest articleRequest(std::string path, std::function<void()> afterFirstPage);
  // The 200 × 120 placeholder with the bundle picture over `text`.
  static std::shared_ptr<platform::View> makeTempView(const std::string& text);
  // Shows the placeholder centred on the list when it has no rows, else removes it.
  static void showTempViewIfEmpty(WCRefreshViewController& page, const std::shared_ptr<platform::View>& tempView);
  static void centreTempView(WCRefreshViewController& page, platform::View& tempView);
  // Pushes the in-center web page on the article's "openurl", back popping it.
  static void openArticle(platform::ViewController& page, const platform::Value& row);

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
