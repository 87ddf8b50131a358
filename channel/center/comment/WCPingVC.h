// WCPingVC: the game's comments ("游戏点评"), page by page, sorted by heat or by time
// through a drop-down, with a like per comment, the replies of a comment on a tap, the
// comment rules behind the banner and the input bar to post a comment (WCPingSender:
// the text stays until the server confirms the post). Paging follows the list base;
// a sort change keeps the rows until the new order's first page comes, and empties the
// list if that page fails or is refused; the sort the rows are of, picked again (also
// after another pick whose page had not come), reloads as a pull-down does, keeping the
// rows if that fails.
// Replies hold the page weakly: an answer after it is gone does nothing. Main thread
// only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "channel/center/comment/WCInputView.h"
#include "channel/center/comment/WCPingModel.h"
#include "channel/center/comment/WCPingSender.h"
#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/ui/DropdownMenu.h"
#include "platform/ui/ImageView.h"

namespace channel {

class WCPingVC : public WCRefreshViewController,
                 public WCInputViewDelegate,
                 public platform::DropdownMenuDataSource,
                 public platform::DropdownMenuDelegate {
 public:
  static constexpr const char* kTitle = "游戏点评";
  static constexpr const char* kListPath = "Sdkcomments/get";  // plain
  static constexpr const char* kRulesName = "评论规则";
  static constexpr const char* kRulesPath = "Agreement/yz";
  static constexpr const char* kTitleLevelName = "用户头衔等级说明";
  static constexpr const char* kTitleLevelPath = "Agreement/tx";
  static constexpr double kBannerHeight = 44;
  static constexpr double kTopViewHeight = 30;
  static constexpr double kOptionHeight = 30;

  // A page of a comment or reply list: refused unless "a" is 1 (with "b" as its
  // message); the dictionaries of "c"."lists" with "c"."now_page" and "c"."total_page"
  // (a page without them, or whose "lists" is not an array, adds nothing).
  static PageReply pageFromReply(const platform::Value& reply);
  // Pushes the in-center web page with the name and the page under the SDK API base on
  // the controller's navigation stack; without one it is logged and nothing happens.
  static void pushWebPage(platform::ViewController* from, const std::string& name, const std::string& path);
  // The title-level help page.
  static void goToWebVc(platform::ViewController* from) { pushWebPage(from, kTitleLevelName, kTitleLevelPath); }

  std::shared_ptr<WCInputView> inputView;
  std::shared_ptr<platform::View> topView;
  std::shared_ptr<platform::DropdownMenu> menu;
  std::vector<std::string> menuArr;
  // The sort order sent as "px": 0 by time, 1 by heat.
  int flag = 1;
  std::shared_ptr<platform::ImageView> picView;

  void viewDidLoad() override;
  void _initUI();
  void viewDidAppear(bool animated) override;
  void goToRoleVC() { pushWebPage(this, kRulesName, kRulesPath); }

  // The row's comment: the same object for the same comment until the server sends it
  // changed, so a like made anywhere shows wherever it is drawn.
  std::shared_ptr<WCPingModel> modelAt(std::size_t row);

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  void inputViewDidClickSendButton(WCInputView& inputView) override;

  int numberOfOptionsInDropdownMenu(platform::DropdownMenu&) override { return static_cast<int>(menuArr.size()); }
  std::string titleForOptionAtIndex(platform::DropdownMenu&, int index) override;
  double heightForOptionAtIndex(platform::DropdownMenu&, int) override { return kOptionHeight; }
  void didSelectOptionAtIndex(platform::DropdownMenu&, int index, const std::string& optionTitle) override;

 private:
  struct CachedModel {
    std::shared_ptr<WCPingModel> model;
    platform::Value source;  // the row it was last read from
  };
  std::map<std::string, CachedModel> models_;  // by comment id
  WCPingSender sender_;
};

}  // namespace channel
