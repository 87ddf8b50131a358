// WCSuSubNameVC: the sub-account page ("小号管理"), scene "WCSuSubNameVC" of the user
// centre's storyboard, pushed from the mine page: the account's avatar and name, its
// sub-accounts with role, level and server behind an expand button, a dialog that adds
// a sub-account and one (a row tap) that renames it, and a logout. Names must be 1 to 8
// characters (UTF-16 length) before anything is sent.
//
// A listing the server refuses leaves the list as it was and shows nothing; a failed
// one toasts "服务器错误". An add the server confirms ("code" 1) lists again, a refusal
// toasts "小号" and its "msg"; a rename confirmed ("a" 1) lists again, a refusal toasts
// "b". A listing answered after a newer one has been shown changes nothing. With no
// window to present a dialog from, the page logs and does nothing. Replies hold the
// page weakly. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel/center/WCSuTabBarVC.h"
#include "channel/center/mine/WCSuSubNameModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCSuSubNameVC : public platform::ViewController,
                      public WCSuLogoutStarter,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCSuSubNameVC";
  static constexpr const char* kTitle = "小号管理";
  static constexpr const char* kAddTitle = "添加新小号";
  static constexpr const char* kEditTitle = "修改小号昵称";
  static constexpr const char* kPlaceholder = "名称不能超过8个字符";
  static constexpr const char* kInvalidName = "请输入有效字符";
  static constexpr const char* kServerError = "服务器错误";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kConfirm = "确认";
  static constexpr std::size_t kMaxNameLength = 8;
  static constexpr double kRowHeight = 66;
  static constexpr double kExpandedRowHeight = 96;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();

  std::weak_ptr<platform::ImageView> iconView;
  std::weak_ptr<platform::Label> nameL;
  std::weak_ptr<platform::TableView> tableView;
  std::vector<std::shared_ptr<WCSuSubNameModel>> dataSource;
  std::string iconUrl;
  void setLogoutBlock(std::function<void()> block) override { logoutBlock_ = std::move(block); }

  void viewDidLoad() override;
  void _initUI();
  void loadData();
  void doLogout();
  void addSubName();
  void addSubNameWithName(const std::string& name);
  void showEditSubnameAlterWithModel(const std::shared_ptr<WCSuSubNameModel>& model);
  void doEditSubNameWithModel(const std::shared_ptr<WCSuSubNameModel>& model, const std::string& nickname);

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

 private:
  void buildScene();
  void toast(const std::string& text);
  // A dialog with one name field; `confirmed` gets a name of 1 to 8 characters, and a
  // name outside that is refused with a toast.
  void askForName(const std::string& title, std::function<void(const std::string& name)> confirmed);

  std::function<void()> logoutBlock_;
  // Listings sent, and the newest whose answer is shown: an older one landing later is
  // an older picture of the list.
  std::uint64_t listingsSent_ = 0;
  std::uint64_t listingShown_ = 0;
};

}  // namespace channel
