// WCSuBillVC: the ledger of one of the account's three balances: platform coins
// ("平台币"), star coins ("星币") or vouchers ("代金券"), scene "WCSuBillVC" of the
// user centre's storyboard. The opener sets the kind before the view loads. Two tabs,
// income and spending, each its own path; star coins' income and both voucher tabs
// filter by source with a drop-down whose option index + 1 goes out as "screen"
// (opening sends 0; every tab change 1). Each change loads page 1 again.
//
// Paging follows the list base, with the rows and page numbers under "c": a refused
// page (a toast of "b"), a failed one, or one without its page numbers adds no rows,
// and a failed next page steps the page back. The rows of the previous tab or filter
// stay (signed as that tab's) until the new first page comes, and go if it fails or
// is refused. The tab and filter the rows are of, chosen again (also after another
// choice whose page had not come), are no change: their first page comes again, and
// the rows stay if it fails. Replies hold the screen weakly. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/ui/DropdownMenu.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace channel {

class WCSuBillVC : public WCRefreshViewController,
                   public platform::DropdownMenuDataSource,
                   public platform::DropdownMenuDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCSuBillVC";
  static constexpr const char* kIncomeTitle = "收入";
  static constexpr const char* kSpendingTitle = "支出";
  static constexpr double kRowHeight = 45;
  static constexpr double kOptionHeight = 30;

  static constexpr const char* kPtbIncomePath = "Userexpand/getptblog";
  static constexpr const char* kPtbSpendingPath = "Userexpand/payptblog";
  static constexpr const char* kStarIncomePath = "Sdkhome/getstarcoinlog";
  static constexpr const char* kStarSpendingPath = "Sdkhome/paystarcoinlog";
  static constexpr const char* kDjqIncomePath = "Sdkhome/getdjqlog";
  static constexpr const char* kDjqSpendingPath = "Sdkhome/paydjqlog";

  // Makes the storyboard give this screen under its scene name.
  static void registerScene();
  // A ledger reply as the list base reads it: refused unless "a" is 1; the
  // dictionaries of "c"."lists", and "c"."now_page" and "c"."total_page" where they are
  // numbers or digit texts (a page without them adds nothing).
  static PageReply pageFromReply(const platform::Value& reply);

  bool isPtb = false;
  bool isStars = false;
  std::weak_ptr<platform::View> bgView;
  std::weak_ptr<platform::Button> oneBtn;
  std::weak_ptr<platform::Button> twoBtn;
  std::weak_ptr<platform::Button> nowBtn;
  std::weak_ptr<platform::View> indicator;
  std::weak_ptr<platform::Label> showL;
  std::vector<std::string> menuArr;
  std::string url;
  int flag = 0;

  // The source filter, made on first use.
  std::shared_ptr<platform::DropdownMenu> menu();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _initUI();
  void doTypeBtnClick(platform::Button& button);

  int numberOfOptionsInDropdownMenu(platform::DropdownMenu&) override { return static_cast<int>(menuArr.size()); }
  double heightForOptionAtIndex(platform::DropdownMenu&, int) override { return kOptionHeight; }
  std::string titleForOptionAtIndex(platform::DropdownMenu&, int index) override;
  void didSelectOptionAtIndex(platform::DropdownMenu&, int index, const std::string& optionTitle) override;

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 protected:
  void firstPageDidReplaceRows() override;

 private:
  // Sends the current path and filter with page 1.
  void reload();
  std::shared_ptr<platform::DropdownMenu> menu_;
  // The rows were listed under the income tab.
  bool rowsAreIncome_ = true;
};

}  // namespace channel
