// WCWelfareVC: the welfare page of the welfare tab, scene "WCWelfareVC" of the user
// center's storyboard: the game's rebate note with a button to the customer-service
// tab, its VIP levels as a table under a header row, and its welfare text. The table
// and the text start folded when long (more than three levels, more than three lines)
// and their buttons unfold and fold them. Loaded once when the view loads; a refusal
// shows the server's message, a transport failure "服务器错误", and the page stays as it
// was. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/core/ui/WCShowLabel.h"
#include "platform/foundation/Value.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
class ScrollView;
}  // namespace platform

namespace channel {

class WCWelfareVC : public platform::ViewController,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCWelfareVC";
  static constexpr const char* kPath = "Sdkdetail/fuli";  // plain
  static constexpr double kRowHeight = 44;
  static constexpr double kFoldedTableHeight = 176;  // four rows
  static constexpr int kFoldedLines = 3;
  static constexpr double kTextInset = 64;  // the text is this much narrower than the page
  static constexpr std::size_t kCustomerServiceTab = 4;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();
  // The header row of the VIP table.
  static platform::Value headerRow();
  // The VIP table of a reply's "c": the header row, then each dictionary of "vipList"
  // (anything else there is no level).
  static std::vector<platform::Value> vipRowsFromReply(const platform::Value& data);
  // The welfare text of a reply's "c", without the blanks and line breaks round it.
  static std::string welfareTextFromReply(const platform::Value& data);

  std::weak_ptr<platform::View> fanliView;
  std::weak_ptr<platform::Label> fanliL;
  std::weak_ptr<platform::Button> fanliBtn;
  std::weak_ptr<platform::TableView> tableView;
  std::weak_ptr<platform::LayoutConstraint> tableViewH;
  std::weak_ptr<platform::View> vipView;
  std::weak_ptr<platform::Button> vipBtn;
  std::weak_ptr<platform::LayoutConstraint> tableViewBottom;
  std::weak_ptr<WCShowLabel> fuliL;
  std::weak_ptr<platform::LayoutConstraint> fuliH;
  std::weak_ptr<platform::LayoutConstraint> fuliBottom;
  std::weak_ptr<platform::Button> fuliBtn;
  std::weak_ptr<platform::View> fuliView;
  // The rows of the VIP table, the header first; empty until loaded.
  std::vector<platform::Value> dataSource;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  void _initUI();
  void loadData();

  void doFanliBtnClick();
  void showFuliOrClose();
  void doVipBtnClick();

  int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }

 private:
  void showWelfare(const platform::Value& data);
  // The height of three lines of the welfare text.
  double foldedTextHeight() const;
  std::weak_ptr<platform::ScrollView> scroller_;
};

}  // namespace channel
