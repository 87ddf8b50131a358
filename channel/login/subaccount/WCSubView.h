// WCSubView: the login window's last step, the sub-account chooser. It shows the
// logged-in account (ShareVale userName) with its avatar and lists its sub-accounts;
// the player adds one by name (1 to 8 UTF-16 code units) or picks one, which is
// reported to the server's login log ("Index/adddllog", SDK version "4") and, once
// the server accepts it, handed to `loginBlock`. A refused report shows an alert that
// ends in `doLogout`: the chooser empties and leaves its superview, uncovering the
// login pages. Transport failures never end the step: the list stays as it was and
// the player may add or pick again. A list answered after a newer one (an add brings
// the server's new list) has been shown changes nothing. Loaded from the SDK nib
// "WCSubView"; replies hold it weakly, so a chooser that is gone ignores them. Main
// thread only.
//
// The login window reaches it through its sub-account slot (WCLoginSteps), which
// installLoginStep fills when the slots are made; goToSuNameVC (below) is the same step
// for a host that is not the login window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel/core/model/LoginResult.h"
#include "channel/login/subaccount/WCSubAccountLogin.h"
#include "channel/login/subaccount/WCSubViewModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ViewController;
}  // namespace platform

namespace channel {

class WCLoginSteps;

class WCSubView : public platform::View, public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  static constexpr const char* kNibName = "WCSubView";
  static constexpr const char* kPlaceholderImage = "wc_noPic.png";
  static constexpr double kRowHeight = 55;
  // Texts of the chooser.
  static constexpr const char* kAddTitle = "添加新小号";
  static constexpr const char* kAddPlaceholder = "名称不能超过8个字符";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kConfirm = "确认";
  static constexpr const char* kInvalidName = "请输入有效字符";
  static constexpr const char* kAlertTitle = "提示";
  static constexpr const char* kAlertOK = "确定";
  static constexpr const char* kServerError = "服务器错误";
  static constexpr const char* kAddButtonTitle = "添加小号";
  static constexpr std::size_t kMaxNameLength = 8;  // UTF-16 code units

  using LoginBlock = std::function<void(const WCSubViewModel& model)>;

  WCSubView();
  // A chooser from the SDK nib; null (logged) when the nib is missing.
  static std::shared_ptr<WCSubView> subView();

  // The login window's sub-account step: puts `chooser` (made from the nib when null)
  // over the whole of `loginView`, loads the list and shows `loginView`. When the player
  // has picked a sub-account and the server accepted it, ShareVale keeps its user name
  // (subUserName) and id (xiaohao_id) and `chosen` gets what the game's success
  // callback carries, `loginData` giving the real-name status. `loggedOut` (optional)
  // hears that the chooser left after a refused report. Alerts are presented on
  // `myVC`. Answers the chooser, or null when there is no nib or no loginView.
  static std::shared_ptr<WCSubView> goToSuNameVC(std::shared_ptr<WCSubView> chooser,
                                                 const std::shared_ptr<platform::View>& loginView,
                                                 std::weak_ptr<platform::ViewController> myVC, LoginResult loginData,
                                                 std::function<void(const WCSubAccountLogin&)> chosen,
                                                 std::function<void()> loggedOut = {});

  // Fills the login window's sub-account slot with this chooser: it loads the list,
  // presents its alerts on the window and hands the accepted pick on. The slots do it
  // when they are made; call it again to take the slot back from a stand-in.
  static void installLoginStep(WCLoginSteps& steps);

  void setMyVC(std::weak_ptr<platform::ViewController> myVC) { myVC_ = std::move(myVC); }
  std::shared_ptr<platform::ViewController> myVC() const { return myVC_.lock(); }
  LoginBlock loginBlock;
  // Runs after doLogout has removed the chooser.
  std::function<void()> logoutBlock;

  // Outlets.
  std::shared_ptr<platform::TableView> tableView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Button> addBtn;  // starts addSub

  const std::vector<WCSubViewModel>& dataSource() const { return dataSource_; }

  void loadData();
  void addSub();
  void addSubNameWithName(const std::string& name);
  void checkLoginDataWithModel(const WCSubViewModel& model);
  void showAlterWithTitle(const std::string& message);
  void doLogout();

  void awakeFromNib() override;

  // Table.
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

 private:
  std::weak_ptr<WCSubView> weakSelf();
  std::shared_ptr<WCSubView> strongSelf();
  void showHUD();
  void hideHUD();
  void toast(std::optional<std::string> text);
  // Presents on myVC; logged and dropped when there is none to present on.
  void present(const std::shared_ptr<platform::ViewController>& alert);

  std::weak_ptr<platform::ViewController> myVC_;
  std::vector<WCSubViewModel> dataSource_;
  // Requests that answer with the list (the listing, an add), and the newest whose list
  // is shown: an older one landing later is an older picture of the list.
  std::uint64_t listsAsked_ = 0;
  std::uint64_t listShown_ = 0;
};

}  // namespace channel
