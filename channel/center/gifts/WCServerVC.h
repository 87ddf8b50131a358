// WCServerVC: the server-list page of the welfare container, scene "WCServerVC" of the
// user centre's storyboard: the game's servers with their opening day and hour and
// whether each is open, page by page through a load-more footer ("已全部加载完毕" at
// the end); no pull-down. When the first page says servers open on demand ("auto"),
// a header above the list explains it.
//
// The page keeps its own paging fields with the meaning of the list base's, and the
// same rule: the first page replaces the rows, the footer appends the next one; a
// failed page, or one without its rows or page numbers, adds nothing and the next pull
// asks for the same page again (a failed next page steps back); a next page at or
// before the one shown adds nothing either; a reply that a newer first page overtook,
// or one after the page is gone, changes nothing; one next page is out at a time.
// Replies are read as the list base reads them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace channel {

class WCServerVC : public platform::ViewController,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
 public:
  using PageReply = WCRefreshViewController::PageReply;

  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCServerVC";
  static constexpr const char* kListPath = "Server/lists2";  // plain
  static constexpr const char* kNoMoreDataTitle = WCRefreshViewController::kNoMoreDataTitle;
  static constexpr const char* kHeadTitle = "开服说明：动态开服";
  static constexpr const char* kHeadText =
      "动态开服即上一区服玩家人数达到要求后自动开启下一区服，请以游戏内具体区服为准";
  static constexpr double kRowHeight = 44;
  static constexpr double kHeadHeight = 80;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();
  // A page of the reply, with no result code: the dictionaries of "lists", and
  // "now_page" and "total_page" where they are numbers or digit texts (a page without
  // them, or whose "lists" is not an array, adds nothing).
  static PageReply pageFromReply(const platform::Value& reply);
  // Whether the reply says servers open on demand.
  static bool autoOpens(const platform::Value& reply) { return reply["auto"].boolValue(); }

  std::vector<platform::Value> dataSource;
  std::int32_t page = 0;
  std::int32_t totalPage = 0;
  bool showRefreshHeader = false;  // the page never pulls down
  std::weak_ptr<platform::TableView> tableView;

  // The explanation header, made on first use.
  std::shared_ptr<platform::View> headView();
  bool showRefreshFooter() const { return showRefreshFooter_; }
  void setShowRefreshFooter(bool show);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _initUI();
  void tableViewDidTriggerHeaderRefresh();
  void tableViewDidTriggerFooterRefresh();
  // Ends a load on the next turn of the main queue: reloads when asked, and puts the
  // footer in the state the page numbers call for.
  void tableViewDidFinishTriggerHeader(bool isHeader, bool reload);

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 private:
  std::weak_ptr<WCServerVC> weakSelf();
  static void request(std::int32_t pagecode, std::function<void(const platform::Value*)> done);
  void firstPageArrived(const platform::Value* reply);
  void nextPageArrived(std::int32_t previousPage, std::int32_t askedPage, const platform::Value* reply);

  std::shared_ptr<platform::View> headView_;
  bool showRefreshFooter_ = false;
  // The requests still waiting for their reply (0: none).
  std::uint64_t pendingFirst_ = 0;
  std::uint64_t pendingNext_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace channel
