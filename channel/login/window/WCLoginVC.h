// WCLoginVC: the channel SDK's login window, in a window of its own above the game.
// The player logs in by SMS code, by password or by one-tap registration (which saves
// a screenshot of the account to the photo album and then logs in); the last account
// logs in by itself while the login style is 1, automatic login is allowed and its own
// password can be read (a login whose password the keychain refused sets the style to
// 2, so the next window waits for the player). After a login it runs the real-name
// form when the server asks, the notice when there is a new one and the sub-account
// chooser, then hands the sub-account's login time, name and sign to the success
// callback, shows the helper button, starts its online-time timer and closes. A failed
// login is toasted on the card and passed to the failure callback; the window stays
// open. Request callbacks hold the window weakly, so a closed window ignores late
// replies. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/core/model/LoginResult.h"
#include "channel/core/ui/WCBaseVC.h"
#include "channel/login/window/WCLoginSteps.h"
#include "platform/ui/ScrollView.h"

namespace platform {
class Button;
class Image;
class Window;
}  // namespace platform

namespace channel {

class WCPhoneLoginView;
class WCPwdLoginView;
class WCQuickLoginView;
class WCRandomLoginView;

class WCLoginVC : public WCBaseVC, public platform::ScrollViewDelegate {
 public:
  using SuccessBlockType = std::function<void(const std::string& loginTime, const std::string& userName,
                                              const std::string& sign, const std::string& rzStatus)>;
  using FailedBlockType = std::function<void(const std::string& message, const std::string& code)>;

  static constexpr const char* kStoryboard = "WCUserShow";
  static constexpr const char* kScene = "WCLoginVC";
  static constexpr const char* kRegisteredMessage = "注册成功，已截图";
  static constexpr const char* kRegisterFailedCode = "-8";
  static constexpr const char* kRulesTitle = "防沉迷系统详情";
  static constexpr const char* kRulesPath = "Agreement/Information2";
  static constexpr double kPageWidth = 300;
  static constexpr double kPageHeight = 270;
  static constexpr double kCardOffset = 600;
  static constexpr double kAfterLoginDelay = 1;
  static constexpr double kAfterScreenshotDelay = 1;

  // Opens the login window; answers its screen (null, logged, when the scene is missing).
  static std::shared_ptr<WCLoginVC> loadAlterLoginVCResultSuccess(SuccessBlockType success, FailedBlockType failed);

  WCLoginVC();
  ~WCLoginVC() override;

  // Panels, made on first access.
  std::shared_ptr<WCQuickLoginView> quickView();
  std::shared_ptr<WCPhoneLoginView> phoneView();
  std::shared_ptr<WCPwdLoginView> pwdView();
  std::shared_ptr<WCRandomLoginView> randomView();
  std::shared_ptr<platform::View> rzView() const { return rzView_; }
  std::shared_ptr<platform::View> subNameView() const { return subNameView_; }
  std::shared_ptr<platform::View> webView() const { return webView_; }

  std::weak_ptr<platform::Button> oneBtn;
  std::weak_ptr<platform::Button> nowBtn;
  std::weak_ptr<platform::View> indicator;
  std::weak_ptr<platform::ScrollView> scrollView;
  std::weak_ptr<platform::View> btnsView;
  std::weak_ptr<platform::View> loginView;
  std::optional<LoginResult> loginData;
  SuccessBlockType SuccessBlock;
  FailedBlockType FailedBlock;
  std::shared_ptr<platform::Window> keyWindow;
  std::string name, pwd;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool shouldAutorotate() const override { return false; }

  void pwdLoginWithName(const std::string& userName, const std::string& passWord);
  void phoneLoginWithNumber(const std::string& number, const std::string& code);
  void doRegisterWithName(const std::string& userName, const std::string& passWord);
  void quickLogin();
  void doTypeBtnClick(platform::Button& tab);
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(platform::ScrollView&) override {}

  void initGameView();
  void ShowOrHideNotice();
  void goToSuNameVC();
  void callBackLoginWithModel(const WCSubAccountLogin& model);
  void loginSuccessLogintime(const std::string& loginTime, const std::string& userName, const std::string& sign,
                             const LoginResult& data);
  void loginFailedMessage(const std::string& message, const std::string& code);
  void goToProtocalVcWithName(const std::string& title, const std::string& url);
  void goToDetailWebVc();
  void goBackToPreviousWindow();

  // An opaque image of the key window's size at the screen's scale; null (logged) for no view.
  static std::shared_ptr<platform::Image> captureImageFromView(const std::shared_ptr<platform::View>& view);
  void loadImageFinished(const std::shared_ptr<platform::Image>& image);

 private:
  void _initUI();
  void _initScrollView();
  void loginSucceeded(const LoginResult& result);
  void requestFailed(const std::string& message, const std::string& code);
  void showProgress();
  void hideProgress();
  std::weak_ptr<WCLoginVC> weakSelf();

  std::shared_ptr<WCQuickLoginView> quickView_;
  std::shared_ptr<WCPhoneLoginView> phoneView_;
  std::shared_ptr<WCPwdLoginView> pwdView_;
  std::shared_ptr<WCRandomLoginView> randomView_;
  std::shared_ptr<platform::View> rzView_, subNameView_, webView_;
};

}  // namespace channel
